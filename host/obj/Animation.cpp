#include "Animation.h"

#include <cmath>

namespace orvane_obj {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void Affine::apply(const double in[3], double out[3]) const {
    for (int r = 0; r < 3; ++r) out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2] + m[r][3];
}

void Affine::applyLinear(const double in[3], double out[3]) const {
    for (int r = 0; r < 3; ++r) out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
}

Affine operator*(const Affine& a, const Affine& b) {
    Affine out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
            if (c == 3) sum += a.m[r][3];
            out.m[r][c] = sum;
        }
    }
    return out;
}

Affine rotation(const double axis[3], double degrees) {
    Affine out;
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (!(length > 0.0) || !std::isfinite(length)) return out;
    const double x = axis[0] / length, y = axis[1] / length, z = axis[2] / length;
    const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = r[i][j];
    return out;
}

Affine translation(const double offset[3]) {
    Affine out;
    for (int i = 0; i < 3; ++i) out.m[i][3] = offset[i];
    return out;
}

Affine placement(const double offset[3], double psi, double theta, double phi) {
    // The nose is -Z, +Y up, +X right: a heading to the right turns about
    // -Y, a pitch up about +X, a roll to the right (right wing down) about -Z;
    // rolled first, then pitched, then turned.
    static const double kY[3] = {0, 1, 0}, kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};
    return translation(offset) * rotation(kY, -psi) * rotation(kX, theta) * rotation(kZ, -phi);
}

double keyedValue(const Step& step, int component, double value) {
    const std::vector<Key>& keys = step.keys;
    const std::size_t n = keys.size();
    if (n == 0) return 0.0;
    if (step.loop > 0.0) {
        value -= step.loop * std::floor(value / step.loop);
        if (value >= step.loop || value < 0.0) value = 0.0;
    }
    if (n == 1) return keys[0].out[component];
    std::size_t i = value < keys[0].value ? 0 : n - 2;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (keys[k].value <= value && value < keys[k + 1].value) {
            i = k;
            break;
        }
    }
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    if (b.value == a.value) return a.out[component];
    const double t = (value - a.value) / (b.value - a.value);
    return a.out[component] + t * (b.out[component] - a.out[component]);
}

bool inRange(const Step& step, double value) { return step.low <= value && value <= step.high; }

Affine stepTransform(const Step& step, double value) {
    switch (step.kind) {
    case Step::Rotate:
        return rotation(step.axis, keyedValue(step, 0, value));
    case Step::Translate: {
        const double offset[3] = {keyedValue(step, 0, value), keyedValue(step, 1, value), keyedValue(step, 2, value)};
        return translation(offset);
    }
    case Step::Hide:
    case Step::Show:
        break;
    }
    return Affine();
}

bool steadyOver(const Step& step, int low, int high) {
    const int components = step.kind == Step::Rotate ? 1 : 3;
    for (int c = 0; c < components; ++c) {
        const double first = keyedValue(step, c, low);
        for (int v = low + 1; v <= high; ++v)
            if (std::fabs(keyedValue(step, c, v) - first) > 1e-9) return false;
    }
    return true;
}

void evaluate(const ObjModel& model, const std::vector<double>& values, Pose* pose) {
    const std::size_t n = model.nodes.size();
    pose->transform.resize(n);
    pose->visible.resize(n);
    pose->transform[0] = Affine();
    pose->visible[0] = 1;
    for (std::size_t i = 1; i < n; ++i) {
        const Node& node = model.nodes[i];
        const Step& step = model.steps[static_cast<std::size_t>(node.step)];
        const std::size_t parent = static_cast<std::size_t>(node.parent);
        const double value = step.dataRef >= 0 ? values[static_cast<std::size_t>(step.dataRef)] : 0.0;
        pose->visible[i] = pose->visible[parent];
        if (step.kind == Step::Hide || step.kind == Step::Show) {
            pose->transform[i] = pose->transform[parent];
            if (inRange(step, value)) pose->visible[i] = step.kind == Step::Show;
        } else {
            pose->transform[i] = pose->transform[parent] * stepTransform(step, value);
        }
    }
}

}  // namespace orvane_obj
