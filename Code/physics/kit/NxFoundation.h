/*
 * Small float value types for 3D math: vectors, unit quaternions, row-stored 3x3 rotations, rigid
 * poses, rays and boxes, plus fixed-width integer aliases. NxQuat and NxMat33 convert each way
 * through fromQuat and toQuat, and NxMat34 applies its matrix and then adds its translation. Only
 * fromAngleAxis and the angle-axis quaternion constructor take degrees; fromAngleAxisFast and
 * rotX/rotY/rotZ take radians. None of the types allocate memory or share state.
 */
#pragma once
// Math and basic types of our physics kit. Plain value types; no engine or
// Bullet header is needed to use them.
#include <cmath>
#include <cstdint>

typedef float NxReal;
typedef float NxF32;
typedef double NxF64;
typedef uint8_t NxU8;
typedef uint16_t NxU16;
typedef uint32_t NxU32;
typedef int32_t NxI32;
typedef NxU16 NxActorGroup;
typedef NxU16 NxCollisionGroup;

const NxReal NxPi = 3.14159265358979f;
const NxReal NxHalfPi = 1.57079632679490f;

class NxVec3 {
public:
    NxReal x, y, z;

    NxVec3() : x(0), y(0), z(0) {}
    explicit NxVec3(NxReal a) : x(a), y(a), z(a) {}
    NxVec3(NxReal ax, NxReal ay, NxReal az) : x(ax), y(ay), z(az) {}

    void set(NxReal ax, NxReal ay, NxReal az) { x = ax; y = ay; z = az; }
    void zero() { x = y = z = 0; }
    // This is an exact comparison, so a vector with tiny nonzero components is not zero.
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    NxVec3 operator+(const NxVec3& v) const { return NxVec3(x + v.x, y + v.y, z + v.z); }
    NxVec3 operator-(const NxVec3& v) const { return NxVec3(x - v.x, y - v.y, z - v.z); }
    NxVec3 operator-() const { return NxVec3(-x, -y, -z); }
    NxVec3 operator*(NxReal s) const { return NxVec3(x * s, y * s, z * s); }
    NxVec3 operator/(NxReal s) const { return NxVec3(x / s, y / s, z / s); }
    NxVec3& operator+=(const NxVec3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    NxVec3& operator-=(const NxVec3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    NxVec3& operator*=(NxReal s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const NxVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const NxVec3& v) const { return !(*this == v); }
    // The accessor treats x, y and z as three consecutive floats starting at &x. i must be 0, 1 or
    // 2, since there is no range check.
    NxReal operator[](int i) const { return (&x)[i]; }
    NxReal& operator[](int i) { return (&x)[i]; }

    NxReal dot(const NxVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    NxVec3 cross(const NxVec3& v) const
    {
        // This is the right-handed cross product: (1,0,0)×(0,1,0) gives (0, 0, 1·1 − 0·0) =
        // (0,0,1).
        return NxVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    NxReal magnitudeSquared() const { return dot(*this); }
    NxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    NxReal distance(const NxVec3& v) const { return (*this - v).magnitude(); }
    // Returns the former length; a zero vector stays zero.
    NxReal normalize()
    {
        NxReal m = magnitude();
        if (m > 0) {
            x /= m; y /= m; z /= m;
        }
        return m;
    }
    // Component-wise product.
    NxVec3 multiply(const NxVec3& v) const { return NxVec3(x * v.x, y * v.y, z * v.z); }
};

// This overload lets the scalar come first, as in 2.f * v.
inline NxVec3 operator*(NxReal s, const NxVec3& v) { return v * s; }

// Rotation as a unit quaternion, stored x, y, z, w.
class NxQuat {
public:
    NxReal x, y, z, w;

    // The default quaternion is the identity rotation, with w = 1.
    NxQuat() : x(0), y(0), z(0), w(1) {}
    NxQuat(NxReal ax, NxReal ay, NxReal az, NxReal aw) : x(ax), y(ay), z(az), w(aw) {}
    // A turn of angleDegrees about axis (need not be unit length).
    NxQuat(NxReal angleDegrees, const NxVec3& axis) { fromAngleAxis(angleDegrees, axis); }

    void id() { x = y = z = 0; w = 1; }
    void setXYZW(NxReal ax, NxReal ay, NxReal az, NxReal aw) { x = ax; y = ay; z = az; w = aw; }
    void fromAngleAxis(NxReal angleDegrees, const NxVec3& axis)
    {
        fromAngleAxisFast(angleDegrees * NxPi / 180.f, axis);
    }
    void fromAngleAxisFast(NxReal radians, const NxVec3& axis)
    {
        NxVec3 a = axis;
        // The axis is normalised on a copy. A zero axis stays zero, so only w gets a value.
        a.normalize();
        NxReal s = std::sin(radians * 0.5f);
        // For example, 180° about (0,0,2) gives radians = π, a = (0,0,1) and sin(π/2) = 1, so q =
        // (0,0,1,cos(π/2)) ≈ (0,0,1,0).
        x = a.x * s; y = a.y * s; z = a.z * s; w = std::cos(radians * 0.5f);
    }
    NxReal magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    void normalize()
    {
        NxReal m = std::sqrt(magnitudeSquared());
        if (m > 0) {
            x /= m; y /= m; z /= m; w /= m;
        }
    }
    NxQuat conjugate() const { return NxQuat(-x, -y, -z, w); }
    NxQuat operator*(const NxQuat& q) const
    {
        // This is the Hamilton product: the scalar part is w·q.w − u·q.u and the vector part is
        // w·q.u + q.w·u + u×q.u. (a*b).rot(v) equals a.rot(b.rot(v)), so b is applied first.
        return NxQuat(w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                      w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z);
    }
    NxVec3 rot(const NxVec3& v) const
    {
        NxVec3 u(x, y, z);
        // The rotation is done without a matrix: t = 2(u×v), then v + w·t + u×t, which for a unit
        // quaternion equals q v q*. For 90° about z, with s = √½, v = (1,0,0) gives t = (0,2s,0),
        // w·t = (0,1,0) and u×t = (−1,0,0), so the result is (0,1,0).
        NxVec3 t = u.cross(v) * 2.f;
        return v + t * w + u.cross(t);
    }
    // The conjugate undoes the rotation only when the quaternion has unit length.
    NxVec3 invRot(const NxVec3& v) const { return conjugate().rot(v); }
    bool isFinite() const
    {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
};

// 3x3 rotation matrix, rows stored.
class NxMat33 {
public:
    NxReal m[3][3];

    NxMat33() { id(); }
    explicit NxMat33(const NxQuat& q) { fromQuat(q); }
    void id()
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = r == c ? 1.f : 0.f;
    }
    void fromQuat(const NxQuat& q)
    {
        // The matrix built here is a rotation only if q has unit length. The matrix stores rows,
        // so m[r][c] multiplies component c of the vector in operator*.
        NxReal xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        NxReal xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        NxReal wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        m[0][0] = 1 - 2 * (yy + zz); m[0][1] = 2 * (xy - wz); m[0][2] = 2 * (xz + wy);
        m[1][0] = 2 * (xy + wz); m[1][1] = 1 - 2 * (xx + zz); m[1][2] = 2 * (yz - wx);
        m[2][0] = 2 * (xz - wy); m[2][1] = 2 * (yz + wx); m[2][2] = 1 - 2 * (xx + yy);
    }
    NxQuat toQuat() const
    {
        NxQuat q;
        NxReal tr = m[0][0] + m[1][1] + m[2][2];
        // toQuat picks whichever of w, x, y or z is largest (from the trace or the biggest
        // diagonal entry), so s stays well away from zero. The identity has trace 3, giving s = 4
        // and w = 1. A 180° turn about x has diagonal (1,−1,−1) and takes the second branch,
        // giving s = 4, x = 1 and w = 0.
        if (tr > 0) {
            NxReal s = std::sqrt(tr + 1.f) * 2.f;
            q.w = 0.25f * s;
            q.x = (m[2][1] - m[1][2]) / s;
            q.y = (m[0][2] - m[2][0]) / s;
            q.z = (m[1][0] - m[0][1]) / s;
        } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
            NxReal s = std::sqrt(1.f + m[0][0] - m[1][1] - m[2][2]) * 2.f;
            q.w = (m[2][1] - m[1][2]) / s;
            q.x = 0.25f * s;
            q.y = (m[0][1] + m[1][0]) / s;
            q.z = (m[0][2] + m[2][0]) / s;
        } else if (m[1][1] > m[2][2]) {
            NxReal s = std::sqrt(1.f + m[1][1] - m[0][0] - m[2][2]) * 2.f;
            q.w = (m[0][2] - m[2][0]) / s;
            q.x = (m[0][1] + m[1][0]) / s;
            q.y = 0.25f * s;
            q.z = (m[1][2] + m[2][1]) / s;
        } else {
            NxReal s = std::sqrt(1.f + m[2][2] - m[0][0] - m[1][1]) * 2.f;
            q.w = (m[1][0] - m[0][1]) / s;
            q.x = (m[0][2] + m[2][0]) / s;
            q.y = (m[1][2] + m[2][1]) / s;
            q.z = 0.25f * s;
        }
        // Normalising at the end removes float drift from the divisions.
        q.normalize();
        return q;
    }
    NxVec3 operator*(const NxVec3& v) const
    {
        return NxVec3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                      m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                      m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
    }
    // The columns of a rotation matrix are the images of the x, y and z axes.
    NxVec3 getColumn(int c) const { return NxVec3(m[0][c], m[1][c], m[2][c]); }
    void setColumn(int c, const NxVec3& v) { m[0][c] = v.x; m[1][c] = v.y; m[2][c] = v.z; }
    // Rotation about one axis, radians.
    void rotX(NxReal a) { id(); m[1][1] = m[2][2] = std::cos(a); m[2][1] = std::sin(a); m[1][2] = -m[2][1]; }
    // rotY puts sin at m[0][2], which makes the turn positive and right-handed about y: (0,0,1)
    // maps to (sin, 0, cos). rotX and rotZ follow the same pattern.
    void rotY(NxReal a) { id(); m[0][0] = m[2][2] = std::cos(a); m[0][2] = std::sin(a); m[2][0] = -m[0][2]; }
    void rotZ(NxReal a) { id(); m[0][0] = m[1][1] = std::cos(a); m[1][0] = std::sin(a); m[0][1] = -m[1][0]; }
};

// Rigid pose: rotation M, then translation t.
class NxMat34 {
public:
    NxMat33 M;
    NxVec3 t;

    // The default pose is the identity, because NxMat33's constructor calls id and NxVec3's
    // constructor zeroes the vector.
    NxMat34() {}
    NxMat34(const NxMat33& rot, const NxVec3& trans) : M(rot), t(trans) {}
    void id() { M.id(); t.zero(); }
    // For example, with M = rotZ(π/2) and t = (0,0,5), the point (1,0,0) maps to (0,1,5).
    NxVec3 operator*(const NxVec3& v) const { return M * v + t; }
};

class NxRay {
public:
    NxVec3 orig;
    NxVec3 dir; // unit length
    NxRay() {}
    // The constructor stores d as given and does not normalise it.
    NxRay(const NxVec3& o, const NxVec3& d) : orig(o), dir(d) {}
};

class NxBounds3 {
public:
    // NxBounds3 has no constructor of its own, so min and max both start as zero vectors.
    NxVec3 min, max;
};
