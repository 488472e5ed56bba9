/*
 * Computes the colour of a single picture point on the processor for sixteen visual modes. The
 * entry point at the end turns the uniforms and a position into one set of inputs, hands it to the
 * function of the chosen mode, and bends the result with a common brightness curve. The modes
 * build on the small vector, noise and colour helpers at the top. Nothing is stored between calls:
 * movement comes from the time values in the uniforms, so equal inputs give equal colours and
 * points may be computed in any order.
 */
#include "ModeReference.h"

#include <algorithm>
#include <cmath>

namespace ModeReference
{
namespace
{
struct V2
{
    float x, y;
};
struct V3
{
    float r, g, b;
};

V2 operator+(V2 a, V2 b)
{
    return {a.x + b.x, a.y + b.y};
}
V2 operator-(V2 a, V2 b)
{
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, float k)
{
    return {a.x * k, a.y * k};
}
V2 operator*(float k, V2 a)
{
    return {a.x * k, a.y * k};
}
// Adds the number to both parts, so noise sampled at uv + t drifts along the diagonal.
V2 operator+(V2 a, float k)
{
    return {a.x + k, a.y + k};
}
V2 operator-(V2 a, float k)
{
    return {a.x - k, a.y - k};
}
V3 operator+(V3 a, V3 b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
V3 operator-(V3 a, V3 b)
{
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
V3 operator*(V3 a, float k)
{
    return {a.r * k, a.g * k, a.b * k};
}
V3 operator*(V3 a, V3 b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
float length(V2 a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}
float dot2(V2 a)
{
    return a.x * a.x + a.y * a.y;
}
float fract(float x)
{
    return x - std::floor(x);
}
float mixf(float a, float b, float k)
{
    return a + (b - a) * k;
}
V3 mix(V3 a, V3 b, float k)
{
    return a + (b - a) * k;
}
float clampf(float x, float lo, float hi)
{
    return std::min(std::max(x, lo), hi);
}
// Rounds down rather than towards zero, so for a positive y the result is not negative: modf2(-1,
// 6) is 5, where std::fmod gives -1. The angle folds below need this, as angles run from -pi to
// pi.
float modf2(float x, float y)
{
    return x - y * std::floor(x / y);
}
constexpr float twoPi = 6.2831853f;

/** Rises from 0 at a to 1 at b, or falls when a is above b. */
float smooth(float a, float b, float x)
{
    // The two edges must differ, as their distance is the divisor. With a = 0.45 and b = 0, x =
    // 0.45 gives 0 and x = 0 gives 1.
    const float k = clampf((x - a) / (b - a), 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
}

// Gives a repeatable, random-looking number between 0 and 1 for a point. The large factor brings
// the low digits of the sine to the front, so even a tiny change in precision or constants gives
// other numbers.
float hash(V2 p)
{
    return fract(std::sin(p.x * 127.1f + p.y * 311.7f) * 43758.5453f);
}

// Blends the hashes of the four surrounding whole-number points. The weights are smoothed so that
// the slope is zero at cell borders; straight weights would show creases there.
float noise(V2 p)
{
    const V2 cell{std::floor(p.x), std::floor(p.y)};
    const V2 f{fract(p.x), fract(p.y)};
    const float ux = f.x * f.x * (3.0f - 2.0f * f.x), uy = f.y * f.y * (3.0f - 2.0f * f.y);
    const float bottom = mixf(hash(cell), hash(cell + V2{1.0f, 0.0f}), ux);
    const float top = mixf(hash(cell + V2{0.0f, 1.0f}), hash(cell + V2{1.0f, 1.0f}), ux);
    return mixf(bottom, top, uy);
}

// Adds five layers of noise, each about twice as fine and half as strong as the last. The weights
// sum to 0.96875, so the result stays between 0 and about 0.97.
float fbm(V2 p)
{
    float sum = 0.0f, weight = 0.5f;
    for (int octave = 0; octave < 5; ++octave)
    {
        sum += weight * noise(p);
        // The odd factor and the shift keep the grid points of the layers from falling on one
        // another.
        p = p * 2.03f + V2{1.7f, 9.2f};
        weight *= 0.5f;
    }
    return sum;
}

// Each channel swings around a by b, with c as its rate and d as its starting phase. A channel may
// dip below 0, as with 0.25 - 0.35 in aurora; the last step in pixel cuts that off.
V3 palette(float x, V3 a, V3 b, V3 c, V3 d)
{
    return {a.r + b.r * std::cos(6.2831f * (c.r * x + d.r)), a.g + b.g * std::cos(6.2831f * (c.g * x + d.g)),
            a.b + b.b * std::cos(6.2831f * (c.b * x + d.b))};
}

// The hue goes round once from 0 to 1. For h = 0 the offsets 0, 4 and 2 give k = 1, 0 and 0, which
// is red; for h = 1/3 only green has k = 1.
V3 hsv(float h, float s, float v)
{
    auto channel = [&](float offset)
    {
        const float k = clampf(std::abs(modf2(6.0f * h + offset, 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
        return v * mixf(1.0f, k, s);
    };
    return {channel(0.0f), channel(4.0f), channel(2.0f)};
}

// What each mode reads. The levels bs, md and hi are already multiplied by u.en, while u.bass,
// u.mid and u.hi are not, so a mode using the latter must apply en itself where it wants it.
// Likewise t is a quarter of u.tp, and u.T is a separate clock.
struct Inputs
{
    VisualiserUniforms u;
    V2 uv;
    float r, angle, t, P, bs, md, hi;

    // Makes a smooth spectrum out of three levels: bass falls away from f = 0, mid is a hump at
    // 0.4 and hi one at 0.8. The levels are taken without en, so both callers multiply by it.
    float spec(float f) const
    {
        const float m = (f - 0.4f) * 3.5f, e = (f - 0.8f) * 3.5f;
        return u.bass * std::exp(-5.0f * f) + 0.7f * u.mid * std::exp(-m * m) +
               0.7f * u.hi * std::exp(-e * e);
    }
};

V3 aurora(const Inputs& in)
{
    const V2 uv = in.uv;
    const float t = in.t;
    // Noise bends the coordinates of further noise: q shifts the points where s is sampled, and s
    // those of f. This order turns round blobs into flowing folds.
    const V2 q{fbm(1.6f * uv + t), fbm(1.6f * uv - t + 3.1f)};
    const V2 s{fbm(1.4f * uv + 2.0f * q + V2{1.7f, 9.2f} + 0.6f * t),
               fbm(1.4f * uv + 2.0f * q + V2{8.3f, 2.8f} - 0.4f * t)};
    const float f = fbm(1.2f * uv + 2.5f * s);
    // The sixth power confines the warm light to the peaks of f: 0.9 gives 0.53, but 0.5 only
    // 0.016.
    V3 c = palette(f + 0.15f * in.u.mid, {0.25f, 0.18f, 0.35f}, {0.35f, 0.3f, 0.4f}, {1.0f, 0.9f, 0.8f},
                   {0.55f, 0.35f, 0.15f}) *
               (0.35f + 1.2f * f * f + 0.6f * in.u.bass * in.u.en) +
           V3{0.9f, 0.55f, 0.3f} * (std::pow(f, 6.0f) * (1.0f + 2.0f * in.u.bass));
    c = c * (1.0f + 0.9f * in.P) + V3{1.0f, 0.7f, 0.4f} * (0.35f * in.P * std::exp(-2.5f * in.r));
    return c * (1.0f - 0.55f * in.r * in.r);
}

V3 nebula(const Inputs& in)
{
    float density = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        V2 p = in.uv * (1.5f + 0.7f * i);
        // Noise picks a direction, and the sample point is pushed 0.25 that way before the density
        // is read, which curls the clouds.
        const float g = fbm(p + in.t * (0.6f + 0.2f * i)) * 6.28f;
        p = p + V2{std::cos(g), std::sin(g)} * 0.25f;
        // The exponents 4, 6 and 8 thin out the finer layers into wisps, and their weights fall
        // from 1.2 to 0.7.
        density += std::pow(fbm(3.0f * p + in.t), 4.0f + 2.0f * i) * (1.2f - 0.25f * i);
    }
    const V2 grid = in.uv * 55.0f;
    const V2 cell{std::floor(grid.x), std::floor(grid.y)};
    const float seed = hash(cell);
    float stars = 0.0f;
    // About 1.5 % of the cells hold a star. It sits in the middle with a radius of 0.45 cells, so
    // it is never cut off at a cell border, and its seed also sets when it twinkles.
    if (seed >= 0.985f)
        stars = smooth(0.45f, 0.0f, length(V2{fract(grid.x), fract(grid.y)} - 0.5f)) *
                (0.5f + 0.5f * std::sin(3.0f * in.u.T + 40.0f * seed)) * (0.6f + in.u.hi);
    V3 c = mix({0.02f, 0.01f, 0.05f}, {0.35f, 0.2f, 0.7f}, density) +
           V3{0.95f, 0.6f, 0.85f} * (density * density * density * (1.0f + 1.5f * in.u.bass * in.u.en)) +
           V3{0.6f, 0.85f, 1.0f} * stars +
           V3{0.5f, 0.3f, 0.9f} * (0.25f * in.u.bass * in.u.en * std::exp(-3.0f * in.r));
    // A ring of light at radius 0.9 * ph, which widens as ph grows and is as strong as the pulse.
    const float e = (in.r - 0.9f * in.u.ph) * 9.0f;
    const float burst = std::exp(-e * e) * in.P;
    c = c + V3{0.95f, 0.7f, 1.0f} * (0.8f * burst) +
        V3{0.6f, 0.4f, 1.0f} * (0.3f * in.P * std::exp(-4.0f * in.r));
    return c * (1.0f - 0.4f * in.r * in.r);
}

// Height of the glass surface at a point: rings that travel outwards with T, slow noise, and a
// single bump at radius 1.1 * ph that the pulse raises.
float glassHeight(const Inputs& in, V2 q)
{
    const float r = length(q);
    const float ripple = (r - 1.1f * in.u.ph) * 14.0f;
    return std::sin(22.0f * r - 3.0f * in.u.T) * 0.5f * std::exp(-2.0f * r) * (0.4f + in.u.bass * in.u.en) +
           0.35f * fbm(3.0f * q + 0.25f * in.u.T) + std::exp(-ripple * ripple) * 0.6f * in.P;
}

V3 liquidGlass(const Inputs& in)
{
    const float w = glassHeight(in, in.uv) + std::sin(8.0f * in.angle + in.u.T) * 0.05f * in.u.mid;
    const float wx = glassHeight(in, in.uv + V2{0.004f, 0.0f});
    const float wy = glassHeight(in, in.uv + V2{0.0f, 0.004f});
    // Height differences to two points 0.004 away tilt the normal. The 1 in z keeps its length
    // above zero, so the division below is defined.
    V3 normal{14.0f * (w - wx), 14.0f * (w - wy), 1.0f};
    const float nl = std::sqrt(normal.r * normal.r + normal.g * normal.g + 1.0f);
    normal = normal * (1.0f / nl);
    const float ll = std::sqrt(0.16f + 0.25f + 0.64f);
    const V3 light{-0.4f / ll, 0.5f / ll, 0.8f / ll};
    const float nDotL = normal.r * light.r + normal.g * light.g + normal.b * light.b;
    const float diffuse = std::max(nDotL, 0.0f);
    // reflect(-L, n) = -L - 2 (n . -L) n; only its z part meets the view along z.
    const float reflectedZ = -light.b + 2.0f * nDotL * normal.b;
    // The high power keeps the highlight small: 0.95 gives 0.13 and 0.9 only 0.015.
    const float specular = std::pow(std::max(reflectedZ, 0.0f), 40.0f);
    // Zero where the surface faces the viewer and larger the more it tilts.
    const float rim = 1.0f - normal.b;
    const V3 c = V3{0.04f, 0.05f, 0.07f} + V3{0.12f, 0.16f, 0.22f} * diffuse +
                 V3{0.85f, 0.9f, 1.0f} * (specular * (1.0f + in.u.hi)) +
                 V3{0.9f, 0.6f, 0.3f} * (rim * rim * 0.8f * in.u.mid);
    return c * (1.0f - 0.35f * in.r * in.r);
}

V3 tunnel(const Inputs& in)
{
    // Keeps the depth 0.35 / r finite in the centre.
    const float r = in.r + 0.001f;
    const float sector = twoPi / 6.0f;
    // Folds the circle into six mirrored sectors: a runs from 30 degrees at a sector's edge to 0
    // in its middle and back, so neighbours meet without a seam.
    const float a = std::abs(modf2(in.angle, sector) - sector * 0.5f);
    // Depth is the inverse of the radius: 0.35 / r is 1 at r = 0.35 and 2 at half that, which
    // makes evenly spaced rings crowd towards the centre.
    const float y = 0.35f / r + 0.6f * in.u.tp + 0.15f * in.u.bass * in.u.en;
    const float rings = 0.9f * smooth(0.45f, 0.5f, std::abs(fract(1.5f * y) - 0.5f));
    const float pattern = fbm({2.0f * std::cos(3.0f * a), 2.0f * y});
    // The pattern is faded out below r = 0.35, where its rings get too narrow to draw, and a glow
    // fills the middle instead.
    const V3 c =
        palette(0.15f * y + 0.3f * pattern, {0.4f, 0.3f, 0.35f}, {0.4f, 0.3f, 0.3f}, {1.0f, 1.0f, 1.0f},
                {0.0f, 0.15f, 0.3f}) *
            ((0.8f * pattern + 0.6f * rings) * smooth(0.0f, 0.35f, r) * (1.0f + 0.8f * in.u.bass * in.u.en)) +
        V3{1.0f, 0.8f, 0.6f} * (std::exp(-9.0f * r) * (0.6f + in.u.bass * in.u.en));
    return c * (1.0f + 0.8f * in.P);
}

V3 plasma(const Inputs& in)
{
    const V2 p = 3.2f * in.uv;
    const float k = 1.0f + 0.5f * in.P + 0.5f * in.bs, t = in.t;
    // Four waves add up to a value between -4 and 4, which moves the hue by up to 0.44 of the
    // circle either way. Pulse and bass raise k and so pack the waves closer.
    const float s = std::sin(k * p.x + 4.0f * t) + std::sin(1.3f * k * p.y - 5.0f * t) +
                    std::sin(0.7f * (p.x + p.y) + 3.0f * t) +
                    std::sin(2.5f * k * length(p - V2{1.5f * std::sin(t), 1.5f * std::cos(0.8f * t)}) -
                             6.0f * t + 3.0f * in.md);
    return hsv(fract(0.11f * s + 0.15f * t + 0.3f * in.hi), 0.85f,
               0.5f + 0.2f * std::sin(1.5f * s) + 0.25f * in.P + 0.2f * in.bs) *
           (1.0f - 0.45f * in.r * in.r);
}

V3 kaleidoscope(const Inputs& in)
{
    const float segment = twoPi / 10.0f;
    // The same fold as in tunnel with ten sectors of 36 degrees, turned slowly by t.
    const float a = std::abs(modf2(in.angle + 0.3f * in.t, segment) - segment * 0.5f);
    // Rebuilding the point from the folded angle makes every sector sample the same noise, which
    // is what repeats the picture.
    const V2 q = V2{std::cos(a), std::sin(a)} * in.r;
    const float f = fbm(3.0f * q + V2{0.6f * in.t, -0.4f * in.t} + in.bs);
    const float g = fbm(6.0f * q - 0.5f * in.t + 2.0f * f);
    const V3 c = hsv(fract(0.8f * f + 0.5f * g + 0.1f * in.t + 0.2f * in.hi), 0.8f, 0.2f + 0.8f * g) +
                 V3{1.0f, 0.8f, 0.6f} * (std::pow(g, 5.0f) * (0.5f + in.bs));
    return c * ((1.0f + 0.8f * in.P) * smooth(1.3f, 0.1f, in.r));
}

V3 fractalZoom(const Inputs& in)
{
    V2 z = in.uv * (1.7f - 0.45f * std::sin(0.5f * in.t));
    const V2 c{-0.8f + 0.1f * std::sin(0.6f * in.t) + 0.03f * in.bs,
               0.156f + 0.08f * std::cos(0.5f * in.t) + 0.02f * in.md};
    int count = 0;
    // Iterates z * z + c from the pixel's own start with one c for the whole picture, a Julia set.
    // The count leaves out the step that escapes, so it reaches 48 only for points that stay
    // within a distance of 4; those get the dark inner colour.
    for (int i = 0; i < 48; ++i)
    {
        z = V2{z.x * z.x - z.y * z.y, 2.0f * z.x * z.y} + c;
        if (dot2(z) > 16.0f)
            break;
        ++count;
    }
    const float n = (float) count;
    const V3 col = count >= 48 ? V3{0.02f, 0.01f, 0.06f}
                               : hsv(fract(2.5f * n / 48.0f + 0.1f * in.t + 0.3f * in.hi), 0.85f,
                                     0.25f + 0.9f * std::sqrt(n / 48.0f));
    return col * (1.0f + 0.7f * in.P);
}

V3 fountain(const Inputs& in)
{
    V3 c = V3{0.01f, 0.01f, 0.04f} + V3{0.02f, 0.01f, 0.05f} * (0.5f - in.uv.y);
    for (int i = 0; i < 48; ++i)
    {
        // No particle is stored. The fraction of the phase is its age and the whole part numbers
        // its lives, so the hash gives it a new path at each rebirth; the term with i staggers the
        // births.
        const float phase = 0.45f * in.u.T + 0.0731f * i;
        const float life = fract(phase);
        const float s = hash({(float) i, std::floor(phase)});
        const float s2 = hash({91.0f * s, (float) i});
        const V2 velocity{(s - 0.5f) * (0.9f + 0.8f * in.md),
                          0.95f + s2 * (0.55f + 0.9f * in.bs + 0.5f * in.P)};
        // Thrown upwards and pulled back by the square of the age: a speed of 0.95 peaks about
        // 0.17 above the nozzle at an age of 0.35.
        const V2 position = V2{0.0f, -0.46f} + velocity * life + V2{0.0f, -1.35f * life * life};
        const float d2 = dot2(in.uv - position);
        // The 0.0006 limits the glow at the particle itself, and 1 - life brings it to nothing
        // before the jump back to the nozzle.
        c = c + hsv(fract(0.5f * s + 0.15f * in.t + 0.55f), 0.7f, 1.0f) *
                    (0.0016f / (d2 + 0.0006f) * (1.0f - life));
    }
    return c + V3{0.4f, 0.5f, 1.0f} * (std::exp(-6.0f * length(in.uv - V2{0.0f, -0.5f})) * (0.3f + in.bs));
}

V3 spectrumRing(const Inputs& in)
{
    const float cell = fract(in.angle / twoPi + 0.5f) * 96.0f;
    const float index = std::floor(cell);
    // Mirrors the 96 bars: bar 48, at angle 0, gets f = 0 and the bass, while bars 24 and 72 both
    // get 0.5. The highest f lies on the left.
    const float f = std::abs(index / 48.0f - 1.0f);
    const float v = in.spec(f) * (0.55f + 0.45f * noise({0.7f * index, 3.0f * in.u.T}));
    const float r0 = 0.24f + 0.03f * in.P;
    // The 0.02 leaves a short stub of each bar in silence, and keeps the two edges passed to
    // smooth below apart.
    const float len = 0.02f + 0.42f * v * in.u.en;
    V3 c{0.0f, 0.0f, 0.0f};
    if (in.r >= r0 && in.r <= r0 + len)
        c = hsv(fract(0.55f + 0.6f * index / 96.0f + 0.1f * in.t), 0.8f,
                0.4f + 0.6f * smooth(r0, r0 + len, in.r)) *
            (smooth(0.0f, 0.12f, fract(cell)) * smooth(1.0f, 0.88f, fract(cell)));
    c = c + hsv(fract(0.2f * in.t), 0.6f, 1.0f) *
                smooth(0.012f, 0.0f, std::abs(in.r - 0.9f * r0 - 0.02f * in.bs));
    return c + V3{0.2f, 0.3f, 0.6f} * (std::exp(-4.0f * in.r) * (0.2f + in.bs));
}

V3 ribbons(const Inputs& in)
{
    V3 c{0.01f, 0.01f, 0.035f};
    const float t = in.t;
    for (int i = 0; i < 7; ++i)
    {
        const float x = in.uv.x * (2.5f + 0.5f * i);
        const float y = std::sin(2.0f * x + t * (1.0f + 0.2f * i) + i) * (0.05f + 0.18f * in.bs) +
                        std::sin(5.0f * x - 2.0f * t + 2.0f * i) * (0.02f + 0.07f * in.md) +
                        0.015f * std::sin(13.0f * x + 4.0f * t) * (in.hi + 0.2f) +
                        0.045f * (i - 3.0f) * (1.0f + in.P);
        // Brightness falls with the distance to the line: about 0.48 on it and half that 0.004
        // away.
        c = c + hsv(fract(0.12f * i + 0.1f * t + 0.55f), 0.8f, 1.0f) *
                    (0.55f * 0.0035f / (std::abs(in.uv.y - y) + 0.004f));
    }
    return c * (1.0f + 0.4f * in.P);
}

V3 starfield(const Inputs& in)
{
    V3 c{0.0f, 0.0f, 0.02f};
    const V2 dir = in.uv * (1.0f / (in.r + 0.0001f));
    for (int i = 0; i < 6; ++i)
    {
        // Each of the six layers comes nearer as z goes from 0 to 1, a sixth of the way apart. Its
        // scale drops from 16 to 1.8, so cells and stars grow, and the weight z * z below lets it
        // begin unseen.
        const float z = fract(i / 6.0f + 0.08f * in.u.tp);
        const V2 g = in.uv * mixf(16.0f, 1.8f, z) + V2{17.3f * i, 5.1f * i};
        const V2 id{std::floor(g.x), std::floor(g.y)};
        // Offset from the cell's star, which is moved at random by up to 0.35 cells from the
        // middle so that the grid does not show.
        const V2 d = V2{fract(g.x), fract(g.y)} - 0.5f - (V2{hash(id), hash(id + 7.7f)} - 0.5f) * 0.7f;
        const float along = d.x * dir.x + d.y * dir.y;
        const V2 across = d - dir * along;
        // Shrinking the distance along the line from the centre draws the star as a streak. At z =
        // 1 without bass the factor is 0.28, about 3.6 times as long as wide; bass lengthens it.
        const float stretch = 0.25f / (0.3f + z * (0.6f + 2.0f * in.bs));
        const float dist = length(across + dir * (along * stretch));
        c = c + hsv(fract(0.55f + 0.3f * hash(id) + 0.2f * in.hi), 0.35f, 1.0f) *
                    (smooth(0.07f, 0.0f, dist) * 1.6f * z * z);
    }
    return c + V3{0.5f, 0.6f, 1.0f} * (0.25f * in.P * std::exp(-3.0f * in.r));
}

V3 lavaLamp(const Inputs& in)
{
    float field = 0.0f;
    const float t = in.t;
    for (int i = 0; i < 7; ++i)
    {
        const V2 centre{0.55f * std::sin(0.7f * t + 1.9f * i),
                        0.4f * std::cos(0.5f * t + 2.3f * i + std::sin(0.2f * t))};
        const float radius =
            0.11f + 0.025f * std::sin(in.u.T + i) + 0.04f * in.bs + (i == 3 ? 0.03f * in.md : 0.0f);
        // Each blob adds its squared radius over the squared distance, so the sum is near 1 at the
        // edge of a lone blob. Between two blobs that give 0.55 each it reaches 1.1, and they flow
        // together.
        field += radius * radius / (dot2(in.uv - centre) + 0.0005f);
    }
    V3 c = mix({0.12f, 0.02f, 0.14f}, {0.02f, 0.01f, 0.1f}, in.uv.y + 0.5f) +
           V3{0.4f, 0.1f, 0.3f} * (0.5f * smooth(0.4f, 0.95f, field));
    const V3 lava = hsv(fract(0.02f + 0.06f * field + 0.1f * in.hi), 0.85f, 0.9f) * (0.8f + 0.25f * in.P);
    c = mix(c, lava, smooth(0.95f, 1.1f, field));
    return c + V3{1.0f, 0.8f, 0.5f} * (0.35f * smooth(1.1f, 2.2f, field));
}

V3 cyberGrid(const Inputs& in)
{
    const V2 uv = in.uv;
    const float y = uv.y + 0.02f;
    if (y > 0.0f)
    {
        V3 c = mix({0.65f, 0.07f, 0.42f}, {0.08f, 0.0f, 0.18f}, clampf(2.2f * y, 0.0f, 1.0f));
        const float radius = 0.26f + 0.02f * in.bs;
        float sun = smooth(radius, radius - 0.01f, length(uv - V2{0.0f, 0.2f}));
        // Cuts dark stripes into the sun. They have full strength up to a height of 0.15 and fade
        // to none at 0.4.
        const bool gap = std::sin(60.0f * uv.y + 80.0f * uv.y * uv.y) < 0.0f;
        if (gap)
            sun *= 1.0f - smooth(0.2f, -0.05f, uv.y - 0.2f);
        c = mix(
            c,
            mix({1.0f, 0.25f, 0.55f}, {1.0f, 0.9f, 0.35f}, clampf(2.0f * (uv.y - 0.2f) + 0.6f, 0.0f, 1.0f)),
            sun);
        c = c + V3{0.9f, 0.2f, 0.8f} * (0.5f * std::exp(-14.0f * y));
        // Counting from the middle by distance mirrors the spectrum to both sides; the test below
        // fills half of each 1/28 step and leaves the rest as a gap.
        const float column = std::floor(28.0f * std::abs(uv.x));
        if (fract(28.0f * uv.x) >= 0.5f && y <= in.spec(column / 28.0f) * in.u.en * 0.12f)
            c = V3{0.5f, 0.9f, 1.0f} * 0.9f;
        return c;
    }
    // Perspective depth of the floor: 1 at y = -0.35 and 10 at y = -0.035.
    const float z = 0.35f / -y;
    // Positive only within 0.035 of a whole number, which is where the grid lines lie. The soft
    // edge widens with z, so distant lines turn faint instead of flickering.
    const float across = smooth(0.0f, 0.03f + 0.004f * z, std::abs(fract(2.2f * uv.x * z) - 0.5f) - 0.465f);
    const float along = smooth(0.0f, 0.03f, std::abs(fract(0.8f * z + 0.35f * in.u.tp) - 0.5f) - 0.465f);
    const float line = std::max(across, along) * clampf(1.2f / z + 0.15f, 0.0f, 1.0f);
    const V3 lineColour = mix({1.0f, 0.1f, 0.8f}, {0.1f, 0.9f, 1.0f}, clampf(0.15f * z, 0.0f, 1.0f)) *
                          (0.8f + 0.7f * in.P + 0.5f * in.bs);
    return V3{0.03f, 0.0f, 0.08f} + lineColour * line + V3{0.8f, 0.1f, 0.5f} * (0.5f * std::exp(12.0f * y));
}

V3 fireworks(const Inputs& in)
{
    V3 c = V3{0.0f, 0.0f, 0.02f} + V3{0.01f, 0.0f, 0.03f} * (0.5f - in.uv.y);
    for (int b = 0; b < 4; ++b)
    {
        const float phase = 0.42f * in.u.T + 0.25f * b;
        const float age = fract(phase);
        // The whole part of the phase changes when a burst starts again and gives it a new place,
        // hue and turn; 7 * b sets the four bursts apart.
        const float seed = std::floor(phase) + 7.0f * b;
        const V2 centre{(hash({seed, 1.3f}) - 0.5f) * 1.3f, 0.5f * hash({seed, 8.1f}) - 0.05f};
        const float hue = hash({seed, 3.7f});
        const float spread = 0.3f + 0.22f * (in.bs + 0.6f * in.P);
        // Reaches 0 at the end of the burst, so the move to the next place is not seen.
        const float fade = (1.0f - age) * (1.0f - age);
        for (int j = 0; j < 22; ++j)
        {
            const float angle = twoPi * j / 22.0f + seed;
            // Sparks fly out fast and slow down, with 63 % of the way done at age 0.25 and 98 % at
            // 1, while the last term lets them sink.
            const V2 position =
                centre +
                V2{std::cos(angle), std::sin(angle)} *
                    (spread * (1.0f - std::exp(-4.0f * age)) * (0.7f + 0.3f * hash({(float) j, seed}))) +
                V2{0.0f, -0.22f * age * age};
            c = c + hsv(fract(hue + 0.01f * j), 0.7f, 1.0f) *
                        (0.0009f / (dot2(in.uv - position) + 0.00025f) * fade);
        }
    }
    return c;
}

V3 ocean(const Inputs& in)
{
    const V2 uv = in.uv;
    const float t = in.t;
    V3 c = mix({0.95f, 0.5f, 0.3f}, {0.04f, 0.1f, 0.3f}, clampf(1.6f * uv.y + 0.2f, 0.0f, 1.0f));
    const float sun = length(uv - V2{0.15f, 0.08f});
    c = c + V3{1.0f, 0.8f, 0.5f} * smooth(0.12f, 0.1f, sun) +
        V3{0.9f, 0.4f, 0.2f} * (0.4f * std::exp(-5.0f * sun));
    // Painted from the farthest wave to the nearest. Each one covers all below its crest, so in
    // the other order the far waves would hide the near ones.
    for (int i = 0; i < 7; ++i)
    {
        const float y0 = -0.02f - 0.085f * i +
                         std::sin(uv.x * (3.0f + 0.8f * i) + t * (1.0f + 0.3f * i) + i) *
                             (0.015f + 0.03f * in.bs + 0.005f * i) +
                         std::sin(11.0f * uv.x - 2.0f * t + 3.0f * i) * (0.004f + 0.012f * in.hi) +
                         0.02f * in.P * std::sin(5.0f * uv.x + i);
        const float d = uv.y - y0;
        const float sx = uv.x - 0.15f;
        const V3 water = mix({0.08f, 0.3f, 0.45f}, {0.01f, 0.05f, 0.12f}, i / 7.0f) +
                         V3{1.0f, 0.6f, 0.4f} * (0.25f * std::exp(-12.0f * sx * sx) * (1.0f - i / 7.0f));
        c = mix(c, water, smooth(0.002f, -0.002f, d));
        c = c + V3{0.8f, 0.9f, 1.0f} * (0.35f * smooth(0.012f, 0.0f, std::abs(d)));
    }
    return c;
}

V3 mandala(const Inputs& in)
{
    const float segment = twoPi / 12.0f;
    // Twelve mirrored sectors of 30 degrees, folded as in tunnel.
    const float a = std::abs(modf2(in.angle + 0.25f * in.t, segment) - segment * 0.5f);
    const V2 q = V2{std::cos(a), std::sin(a)} * in.r;
    float acc = 0.0f;
    for (int i = 0; i < 6; ++i)
    {
        const float rho = 0.08f + 0.12f * i + 0.02f * in.bs * i;
        const V2 centre{rho, 0.04f * std::sin(0.8f * in.u.T + i)};
        // Draws the outline of a small circle, which the fold repeats around the centre. The line
        // after it uses the unfolded radius and so adds plain rings.
        acc += smooth(0.045f + 0.03f * in.md + 0.02f * in.P, 0.0f,
                      std::abs(length(q - centre) - 0.045f - 0.02f * in.hi)) *
               (1.0f - 0.08f * i);
        acc += 0.4f * smooth(0.012f, 0.0f, std::abs(in.r - 1.1f * rho));
    }
    // The hue uses the full sum, but the brightness a limited one, so overlapping lines change
    // colour without burning out.
    const V3 c =
        hsv(fract(0.9f * in.r + 0.15f * in.t + 0.1f * acc), 0.75f, 0.15f + 0.95f * clampf(acc, 0.0f, 1.0f)) +
        V3{1.0f, 0.8f, 0.6f} * (std::exp(-6.0f * in.r) * (0.25f + 0.8f * in.bs));
    return c * (1.0f + 0.5f * in.P);
}
} // namespace

// Takes a position in picture pixels. The channels returned are not below 0 but may exceed 1, so a
// caller that needs bytes must limit them.
std::array<float, 3> pixel(const VisualiserUniforms& u, float x, float y)
{
    Inputs in;
    in.u = u;
    // Dividing both parts by the height keeps circles round: y runs from -0.5 to 0.5, and at 1920
    // x 1080 x runs from -0.89 to 0.89.
    in.uv = V2{(x - u.width * 0.5f) / u.height, (y - u.height * 0.5f) / u.height};
    in.r = length(in.uv);
    in.angle = std::atan2(in.uv.y, in.uv.x);
    in.t = u.tp * 0.25f;
    in.P = u.pulse * u.intensity;
    in.bs = u.bass * u.en;
    in.md = u.mid * u.en;
    in.hi = u.hi * u.en;
    V3 c;
    if (u.mode < 4)
    {
        switch (u.mode)
        {
            case 0:
                c = aurora(in);
                break;
            case 1:
                c = nebula(in);
                break;
            case 2:
                c = liquidGlass(in);
                break;
            default:
                c = tunnel(in);
                break;
        }
    }
    else
    {
        switch (u.mode)
        {
            case 4:
                c = plasma(in);
                break;
            case 5:
                c = kaleidoscope(in);
                break;
            case 6:
                c = fractalZoom(in);
                break;
            case 7:
                c = fountain(in);
                break;
            case 8:
                c = spectrumRing(in);
                break;
            case 9:
                c = ribbons(in);
                break;
            case 10:
                c = starfield(in);
                break;
            case 11:
                c = lavaLamp(in);
                break;
            case 12:
                c = cyberGrid(in);
                break;
            case 13:
                c = fireworks(in);
                break;
            case 14:
                c = ocean(in);
                break;
            // Takes mode 15 and any higher number, so an unknown mode still gives a picture.
            default:
                c = mandala(in);
                break;
        }
        // Only modes from 4 up are darkened here, to about 0.74 in the corners at 16:9; aurora,
        // nebula and liquidGlass apply their own amounts.
        c = c * (1.0f - 0.25f * in.r * in.r);
    }
    // Negative values must be cut off first, since a negative base with the power 0.9 gives NaN.
    // The curve lifts dark tones slightly: 0.5 becomes 0.54.
    auto finish = [](float v) { return std::pow(std::max(v, 0.0f), 0.9f); };
    return {finish(c.r), finish(c.g), finish(c.b)};
}
} // namespace ModeReference
