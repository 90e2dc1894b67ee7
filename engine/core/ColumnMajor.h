#pragma once

#include "engine/core/Math.h"

// Sums shared by the engine's 4 x 4 matrices, which all keep 16 floats in column-major order
// (m[column * 4 + row]), the layout OpenGL takes.
namespace engine::columnmajor {

inline void Multiply(const float* a, const float* b, float* r) {
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
}

inline Vector3 TransformPoint(const float* m, Vector3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Writes all 16 entries: scale, then rotation, then translation applied to a point.
inline void TRS(float* r, Vector3 t, Quaternion q, Vector3 s) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r[0] = (1 - 2 * (y * y + z * z)) * s.x;
    r[1] = (2 * (x * y + z * w)) * s.x;
    r[2] = (2 * (x * z - y * w)) * s.x;
    r[3] = 0;
    r[4] = (2 * (x * y - z * w)) * s.y;
    r[5] = (1 - 2 * (x * x + z * z)) * s.y;
    r[6] = (2 * (y * z + x * w)) * s.y;
    r[7] = 0;
    r[8] = (2 * (x * z + y * w)) * s.z;
    r[9] = (2 * (y * z - x * w)) * s.z;
    r[10] = (1 - 2 * (x * x + y * y)) * s.z;
    r[11] = 0;
    r[12] = t.x;
    r[13] = t.y;
    r[14] = t.z;
    r[15] = 1;
}

}  // namespace engine::columnmajor
