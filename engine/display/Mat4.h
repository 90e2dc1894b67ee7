#pragma once
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// A 4 x 4 matrix in column-major order, as OpenGL takes it (m[column * 4 + row]).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }
    Vector3 TransformPoint(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }

    // Translation, then rotation, then scale applied to a point (the order of a Transform).
    static Mat4 TRS(Vector3 t, Quaternion q, Vector3 s) {
        const float x = q.x, y = q.y, z = q.z, w = q.w;
        Mat4 r;
        r.m[0] = (1 - 2 * (y * y + z * z)) * s.x;
        r.m[1] = (2 * (x * y + z * w)) * s.x;
        r.m[2] = (2 * (x * z - y * w)) * s.x;
        r.m[3] = 0;
        r.m[4] = (2 * (x * y - z * w)) * s.y;
        r.m[5] = (1 - 2 * (x * x + z * z)) * s.y;
        r.m[6] = (2 * (y * z + x * w)) * s.y;
        r.m[7] = 0;
        r.m[8] = (2 * (x * z + y * w)) * s.z;
        r.m[9] = (2 * (y * z - x * w)) * s.z;
        r.m[10] = (1 - 2 * (x * x + y * y)) * s.z;
        r.m[11] = 0;
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        r.m[15] = 1;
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
