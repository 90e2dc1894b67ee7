#pragma once
#include <cmath>

#include "engine/core/ColumnMajor.h"
#include "engine/core/Math.h"

namespace engine {

// A 4 x 4 matrix in column-major order, as OpenGL takes it (m[column * 4 + row]).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        columnmajor::Multiply(a.m, b.m, r.m);
        return r;
    }
    Vector3 TransformPoint(Vector3 p) const { return columnmajor::TransformPoint(m, p); }

    // Scale, then rotation, then translation applied to a point (the order of a Transform).
    static Mat4 TRS(Vector3 t, Quaternion q, Vector3 s) {
        Mat4 r;
        columnmajor::TRS(r.m, t, q, s);
        return r;
    }
    // The world-to-view matrix of an eye at `position` turned by `rotation` (view +z forward, +y up).
    static Mat4 View(Vector3 position, Quaternion rotation) {
        Mat4 rot = TRS({}, rotation, {1, 1, 1});
        Mat4 v;  // the transpose of the rotation
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row) v.m[c * 4 + row] = rot.m[row * 4 + c];
        Vector3 t = v.TransformPoint(position);
        v.m[12] = -t.x;
        v.m[13] = -t.y;
        v.m[14] = -t.z;
        return v;
    }
    // Perspective projection of a view looking along +z (the engine's left-handed convention) into
    // OpenGL's clip space.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
        const float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
        Mat4 r;
        r.m[0] = f / aspect;
        r.m[5] = f;
        r.m[10] = (farPlane + nearPlane) / (farPlane - nearPlane);
        r.m[11] = 1;
        r.m[14] = -2 * farPlane * nearPlane / (farPlane - nearPlane);
        r.m[15] = 0;
        return r;
    }
    // Orthographic projection of a box (left-handed, +z away) into OpenGL's clip space.
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
        Mat4 r;
        r.m[0] = 2 / (right - left);
        r.m[5] = 2 / (top - bottom);
        r.m[10] = 2 / (farPlane - nearPlane);
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
        return r;
    }
};

}  // namespace engine
