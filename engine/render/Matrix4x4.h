#pragma once
#include <cmath>

#include "engine/core/ColumnMajor.h"
#include "engine/core/Math.h"

namespace engine {

// A 4 x 4 affine matrix in column-major order (m[column * 4 + row]), the layout OpenGL takes. Bind
// poses and bone matrices use it: a point is carried as M * (x, y, z, 1).
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        columnmajor::Multiply(a.m, b.m, r.m);
        return r;
    }
    Vector3 MultiplyPoint(Vector3 p) const { return columnmajor::TransformPoint(m, p); }
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // Scale, then rotation, then translation applied to a point (the order of a Transform).
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) {
        Matrix4x4 r;
        columnmajor::TRS(r.m, t, q, s);
        return r;
    }

    // The inverse of an affine matrix (the bottom row 0 0 0 1); identity when it cannot be inverted.
    Matrix4x4 inverse() const {
        const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
        const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
        const float det = a * A + b * B + c * C;
        if (std::fabs(det) < 1e-12f) return {};
        const float k = 1.0f / det;
        Matrix4x4 r;
        r.m[0] = A * k;
        r.m[1] = B * k;
        r.m[2] = C * k;
        r.m[4] = -(b * i - c * h) * k;
        r.m[5] = (a * i - c * g) * k;
        r.m[6] = -(a * h - b * g) * k;
        r.m[8] = (b * f - c * e) * k;
        r.m[9] = -(a * f - c * d) * k;
        r.m[10] = (a * e - b * d) * k;
        const Vector3 t{m[12], m[13], m[14]};
        const Vector3 rt = r.MultiplyVector(t);
        r.m[12] = -rt.x;
        r.m[13] = -rt.y;
        r.m[14] = -rt.z;
        return r;
    }
};

}  // namespace engine
