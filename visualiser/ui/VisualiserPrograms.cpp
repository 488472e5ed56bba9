/*
 * Paints the visualiser's picture on the graphics card: one rectangle covers the viewport, and a
 * fragment program computes the colour of each pixel from the uniforms alone, with nothing carried
 * over from the frame before. The sixteen modes are split over two programs, 0 to 3 in the first
 * and 4 to 15 in the second, which share the helper text placed before each. create builds both
 * programs and the corner buffer, draw sends one set of uniforms and paints, and release frees it
 * all; each needs the OpenGL context to be current. A program that fails to build stays null, and
 * its modes then show the plain clear colour.
 */
#include "visualiser/ui/VisualiserPrograms.h"

namespace VisualiserUi
{
namespace
{
// Written in the classic dialect; a version-3 context gets them translated before compiling.
const char* const vertexStage = R"(
attribute vec2 p;
void main()
{
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// What both programs share: the uniforms, hash, value noise, fbm, the palette and a smoothstep that
// also falls (edge0 above edge1), which the built-in leaves undefined.
const char* const commonStage = R"(
uniform vec2 R;
uniform float T;
uniform float BASS;
uniform float MID;
uniform float HI;
uniform float EN;
uniform float PULSE;
uniform float PH;
uniform float TP;
uniform float INT;
uniform int M;

float ss(float a, float b, float x)
{
    float k = clamp((x - a) / (b - a), 0.0, 1.0);
    return k * k * (3.0 - 2.0 * k);
}
float h(vec2 q)
{
    return fract(sin(dot(q, vec2(127.1, 311.7))) * 43758.5453);
}
float n(vec2 q)
{
    vec2 i = floor(q);
    vec2 f = fract(q);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = h(i);
    float b = h(i + vec2(1.0, 0.0));
    float c = h(i + vec2(0.0, 1.0));
    float d = h(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
float fb(vec2 q)
{
    float v = 0.0;
    float w = 0.5;
    for (int i = 0; i < 5; i++)
    {
        v += w * n(q);
        q = q * 2.03 + vec2(1.7, 9.2);
        w *= 0.5;
    }
    return v;
}
vec3 pal(float x, vec3 a, vec3 b, vec3 c, vec3 d)
{
    return a + b * cos(6.2831 * (c * x + d));
}
)";

const char* const fragmentStageA = R"(
vec3 aurora(vec2 uv, float t, float P)
{
    vec2 q = vec2(fb(1.6 * uv + t), fb(1.6 * uv - t + 3.1));
    vec2 s = vec2(fb(1.4 * uv + 2.0 * q + vec2(1.7, 9.2) + 0.6 * t),
                  fb(1.4 * uv + 2.0 * q + vec2(8.3, 2.8) - 0.4 * t));
    float f = fb(1.2 * uv + 2.5 * s);
    vec3 col = pal(f + 0.15 * MID, vec3(0.25, 0.18, 0.35), vec3(0.35, 0.3, 0.4), vec3(1.0, 0.9, 0.8),
                   vec3(0.55, 0.35, 0.15)) * (0.35 + 1.2 * f * f + 0.6 * BASS * EN)
             + vec3(0.9, 0.55, 0.3) * pow(f, 6.0) * (1.0 + 2.0 * BASS);
    col *= 1.0 + 0.9 * P;
    col += vec3(1.0, 0.7, 0.4) * 0.35 * P * exp(-2.5 * length(uv));
    return col * (1.0 - 0.55 * dot(uv, uv));
}
vec3 nebula(vec2 uv, float t, float P)
{
    float a = 0.0;
    for (int i = 0; i < 3; i++)
    {
        float fi = float(i);
        vec2 q = uv * (1.5 + 0.7 * fi);
        float g = fb(q + t * (0.6 + 0.2 * fi)) * 6.28;
        q += 0.25 * vec2(cos(g), sin(g));
        a += pow(fb(3.0 * q + t), 4.0 + 2.0 * fi) * (1.2 - 0.25 * fi);
    }
    vec2 grid = uv * 55.0;
    vec2 cell = floor(grid);
    float hv = h(cell);
    float stars = 0.0;
    if (hv >= 0.985)
        stars = ss(0.45, 0.0, length(fract(grid) - 0.5)) * (0.5 + 0.5 * sin(3.0 * T + 40.0 * hv)) * (0.6 + HI);
    float r = length(uv);
    vec3 col = mix(vec3(0.02, 0.01, 0.05), vec3(0.35, 0.2, 0.7), a)
             + vec3(0.95, 0.6, 0.85) * a * a * a * (1.0 + 1.5 * BASS * EN) + vec3(0.6, 0.85, 1.0) * stars
             + vec3(0.5, 0.3, 0.9) * 0.25 * BASS * EN * exp(-3.0 * r);
    float e = (r - 0.9 * PH) * 9.0;
    float burst = exp(-e * e) * P;
    col += vec3(0.95, 0.7, 1.0) * 0.8 * burst + vec3(0.6, 0.4, 1.0) * 0.3 * P * exp(-4.0 * r);
    return col * (1.0 - 0.4 * r * r);
}
float glassHeight(vec2 q, float P)
{
    float r = length(q);
    float e = (r - 1.1 * PH) * 14.0;
    return sin(22.0 * r - 3.0 * T) * 0.5 * exp(-2.0 * r) * (0.4 + BASS * EN) + 0.35 * fb(3.0 * q + 0.25 * T)
         + exp(-e * e) * 0.6 * P;
}
vec3 liquidGlass(vec2 uv, float P)
{
    float w = glassHeight(uv, P) + sin(8.0 * atan(uv.y, uv.x) + T) * 0.05 * MID;
    float wx = glassHeight(uv + vec2(0.004, 0.0), P);
    float wy = glassHeight(uv + vec2(0.0, 0.004), P);
    vec3 nrm = normalize(vec3(14.0 * (w - wx), 14.0 * (w - wy), 1.0));
    vec3 L = normalize(vec3(-0.4, 0.5, 0.8));
    float diffuse = max(dot(nrm, L), 0.0);
    float specular = pow(max(dot(reflect(-L, nrm), vec3(0.0, 0.0, 1.0)), 0.0), 40.0);
    float rim = 1.0 - nrm.z;
    vec3 col = vec3(0.04, 0.05, 0.07) + vec3(0.12, 0.16, 0.22) * diffuse
             + vec3(0.85, 0.9, 1.0) * specular * (1.0 + HI) + vec3(0.9, 0.6, 0.3) * rim * rim * 0.8 * MID;
    return col * (1.0 - 0.35 * dot(uv, uv));
}
vec3 tunnel(vec2 uv, float P)
{
    float r = length(uv) + 0.001;
    float sector = 6.2831853 / 6.0;
    float a = abs(mod(atan(uv.y, uv.x), sector) - sector * 0.5);
    float y = 0.35 / r + 0.6 * TP + 0.15 * BASS * EN;
    float rings = 0.9 * ss(0.45, 0.5, abs(fract(1.5 * y) - 0.5));
    float pattern = fb(vec2(2.0 * cos(3.0 * a), 2.0 * y));
    vec3 col = pal(0.15 * y + 0.3 * pattern, vec3(0.4, 0.3, 0.35), vec3(0.4, 0.3, 0.3), vec3(1.0),
                   vec3(0.0, 0.15, 0.3)) * (0.8 * pattern + 0.6 * rings) * ss(0.0, 0.35, r)
             * (1.0 + 0.8 * BASS * EN)
             + vec3(1.0, 0.8, 0.6) * exp(-9.0 * r) * (0.6 + BASS * EN);
    return col * (1.0 + 0.8 * P);
}
void main()
{
    vec2 uv = (gl_FragCoord.xy - R * 0.5) / R.y;
    float t = TP * 0.25;
    float P = PULSE * INT;
    vec3 col;
    if (M == 0)
        col = aurora(uv, t, P);
    else if (M == 1)
        col = nebula(uv, t, P);
    else if (M == 2)
        col = liquidGlass(uv, P);
    else
        col = tunnel(uv, P);
    gl_FragColor = vec4(pow(max(col, vec3(0.0)), vec3(0.9)), 1.0);
}
)";

// Modes 4 to 15; a new mode needs a branch in main, a name and a higher numModes. main scales the
// bands by EN into bs, md and hi, but spec reads the raw bands, so its two callers multiply by EN
// themselves. The ring mirrors its 96 bars: index 48 gives f = 0, the bass end, and index 0 gives
// f = 1. Fountain and fireworks store no particles: the fraction of the phase is the age, and its
// whole part seeds the hash, so each rebirth takes a new path. Small constants added to the
// divisors prevent division by zero.
const char* const fragmentStageB = R"(
vec3 hsv(float hue, float s, float v)
{
    vec3 k = clamp(abs(mod(6.0 * hue + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return v * mix(vec3(1.0), k, s);
}
float spec(float f)
{
    float m = (f - 0.4) * 3.5;
    float e = (f - 0.8) * 3.5;
    return BASS * exp(-5.0 * f) + 0.7 * MID * exp(-m * m) + 0.7 * HI * exp(-e * e);
}
vec3 plasma(vec2 uv, float t, float P, float bs, float md, float hi)
{
    vec2 p = 3.2 * uv;
    float k = 1.0 + 0.5 * P + 0.5 * bs;
    float s = sin(k * p.x + 4.0 * t) + sin(1.3 * k * p.y - 5.0 * t) + sin(0.7 * (p.x + p.y) + 3.0 * t)
            + sin(2.5 * k * length(p - vec2(1.5 * sin(t), 1.5 * cos(0.8 * t))) - 6.0 * t + 3.0 * md);
    return hsv(fract(0.11 * s + 0.15 * t + 0.3 * hi), 0.85, 0.5 + 0.2 * sin(1.5 * s) + 0.25 * P + 0.2 * bs)
         * (1.0 - 0.45 * dot(uv, uv));
}
vec3 kaleidoscope(vec2 uv, float t, float P, float bs, float hi)
{
    float r = length(uv);
    float segment = 6.2831853 / 10.0;
    float a = abs(mod(atan(uv.y, uv.x) + 0.3 * t, segment) - segment * 0.5);
    vec2 q = r * vec2(cos(a), sin(a));
    float f = fb(3.0 * q + vec2(0.6 * t, -0.4 * t) + vec2(bs));
    float g = fb(6.0 * q - 0.5 * t + 2.0 * f);
    vec3 col = hsv(fract(0.8 * f + 0.5 * g + 0.1 * t + 0.2 * hi), 0.8, 0.2 + 0.8 * g)
             + vec3(1.0, 0.8, 0.6) * pow(g, 5.0) * (0.5 + bs);
    return col * (1.0 + 0.8 * P) * ss(1.3, 0.1, r);
}
vec3 fractalZoom(vec2 uv, float t, float P, float bs, float md, float hi)
{
    vec2 z = uv * (1.7 - 0.45 * sin(0.5 * t));
    vec2 c = vec2(-0.8 + 0.1 * sin(0.6 * t) + 0.03 * bs, 0.156 + 0.08 * cos(0.5 * t) + 0.02 * md);
    float count = 0.0;
    for (int i = 0; i < 48; i++)
    {
        z = vec2(z.x * z.x - z.y * z.y, 2.0 * z.x * z.y) + c;
        if (dot(z, z) > 16.0)
            break;
        count += 1.0;
    }
    vec3 col = count >= 48.0 ? vec3(0.02, 0.01, 0.06)
                             : hsv(fract(2.5 * count / 48.0 + 0.1 * t + 0.3 * hi), 0.85, 0.25 + 0.9 * sqrt(count / 48.0));
    return col * (1.0 + 0.7 * P);
}
vec3 fountain(vec2 uv, float t, float P, float bs, float md)
{
    vec3 col = vec3(0.01, 0.01, 0.04) + vec3(0.02, 0.01, 0.05) * (0.5 - uv.y);
    for (int i = 0; i < 48; i++)
    {
        float fi = float(i);
        float phase = 0.45 * T + 0.0731 * fi;
        float life = fract(phase);
        float s = h(vec2(fi, floor(phase)));
        float s2 = h(vec2(91.0 * s, fi));
        vec2 velocity = vec2((s - 0.5) * (0.9 + 0.8 * md), 0.95 + s2 * (0.55 + 0.9 * bs + 0.5 * P));
        vec2 pos = vec2(0.0, -0.46) + velocity * life + vec2(0.0, -1.35 * life * life);
        vec2 d = uv - pos;
        col += hsv(fract(0.5 * s + 0.15 * t + 0.55), 0.7, 1.0) * 0.0016 / (dot(d, d) + 0.0006) * (1.0 - life);
    }
    return col + vec3(0.4, 0.5, 1.0) * exp(-6.0 * length(uv - vec2(0.0, -0.5))) * (0.3 + bs);
}
vec3 spectrumRing(vec2 uv, float t, float P, float bs)
{
    float r = length(uv);
    float cell = fract(atan(uv.y, uv.x) / 6.2831853 + 0.5) * 96.0;
    float index = floor(cell);
    float f = abs(index / 48.0 - 1.0);
    float v = spec(f) * (0.55 + 0.45 * n(vec2(0.7 * index, 3.0 * T)));
    float r0 = 0.24 + 0.03 * P;
    float len = 0.02 + 0.42 * v * EN;
    vec3 col = vec3(0.0);
    if (r >= r0 && r <= r0 + len)
        col = hsv(fract(0.55 + 0.6 * index / 96.0 + 0.1 * t), 0.8, 0.4 + 0.6 * ss(r0, r0 + len, r))
            * ss(0.0, 0.12, fract(cell)) * ss(1.0, 0.88, fract(cell));
    col += hsv(fract(0.2 * t), 0.6, 1.0) * ss(0.012, 0.0, abs(r - 0.9 * r0 - 0.02 * bs));
    return col + vec3(0.2, 0.3, 0.6) * exp(-4.0 * r) * (0.2 + bs);
}
vec3 ribbons(vec2 uv, float t, float P, float bs, float md, float hi)
{
    vec3 col = vec3(0.01, 0.01, 0.035);
    for (int i = 0; i < 7; i++)
    {
        float fi = float(i);
        float x = uv.x * (2.5 + 0.5 * fi);
        float y = sin(2.0 * x + t * (1.0 + 0.2 * fi) + fi) * (0.05 + 0.18 * bs)
                + sin(5.0 * x - 2.0 * t + 2.0 * fi) * (0.02 + 0.07 * md) + 0.015 * sin(13.0 * x + 4.0 * t) * (hi + 0.2)
                + 0.045 * (fi - 3.0) * (1.0 + P);
        col += hsv(fract(0.12 * fi + 0.1 * t + 0.55), 0.8, 1.0) * 0.55 * 0.0035 / (abs(uv.y - y) + 0.004);
    }
    return col * (1.0 + 0.4 * P);
}
vec3 starfield(vec2 uv, float P, float bs, float hi)
{
    float r = length(uv);
    vec3 col = vec3(0.0, 0.0, 0.02);
    vec2 dir = uv / (r + 0.0001);
    for (int i = 0; i < 6; i++)
    {
        float fi = float(i);
        float z = fract(fi / 6.0 + 0.08 * TP);
        vec2 g = uv * mix(16.0, 1.8, z) + vec2(17.3 * fi, 5.1 * fi);
        vec2 id = floor(g);
        vec2 d = fract(g) - 0.5 - (vec2(h(id), h(id + 7.7)) - 0.5) * 0.7;
        float along = dot(d, dir);
        vec2 across = d - dir * along;
        float stretch = 0.25 / (0.3 + z * (0.6 + 2.0 * bs));
        float dist = length(across + dir * along * stretch);
        col += hsv(fract(0.55 + 0.3 * h(id) + 0.2 * hi), 0.35, 1.0) * ss(0.07, 0.0, dist) * 1.6 * z * z;
    }
    return col + vec3(0.5, 0.6, 1.0) * 0.25 * P * exp(-3.0 * r);
}
vec3 lavaLamp(vec2 uv, float t, float P, float bs, float md, float hi)
{
    float F = 0.0;
    for (int i = 0; i < 7; i++)
    {
        float fi = float(i);
        vec2 c = vec2(0.55 * sin(0.7 * t + 1.9 * fi), 0.4 * cos(0.5 * t + 2.3 * fi + sin(0.2 * t)));
        float radius = 0.11 + 0.025 * sin(T + fi) + 0.04 * bs + (i == 3 ? 0.03 * md : 0.0);
        vec2 d = uv - c;
        F += radius * radius / (dot(d, d) + 0.0005);
    }
    vec3 col = mix(vec3(0.12, 0.02, 0.14), vec3(0.02, 0.01, 0.1), uv.y + 0.5)
             + vec3(0.4, 0.1, 0.3) * 0.5 * ss(0.4, 0.95, F);
    vec3 lava = hsv(fract(0.02 + 0.06 * F + 0.1 * hi), 0.85, 0.9) * (0.8 + 0.25 * P);
    col = mix(col, lava, ss(0.95, 1.1, F));
    return col + vec3(1.0, 0.8, 0.5) * 0.35 * ss(1.1, 2.2, F);
}
vec3 cyberGrid(vec2 uv, float P, float bs)
{
    float y = uv.y + 0.02;
    vec3 col;
    if (y > 0.0)
    {
        col = mix(vec3(0.65, 0.07, 0.42), vec3(0.08, 0.0, 0.18), clamp(2.2 * y, 0.0, 1.0));
        float radius = 0.26 + 0.02 * bs;
        float sun = ss(radius, radius - 0.01, length(uv - vec2(0.0, 0.2)));
        float gap = sin(60.0 * uv.y + 80.0 * uv.y * uv.y) < 0.0 ? 1.0 : 0.0;
        sun *= 1.0 - gap * ss(0.2, -0.05, uv.y - 0.2);
        vec3 sunColour = mix(vec3(1.0, 0.25, 0.55), vec3(1.0, 0.9, 0.35), clamp(2.0 * (uv.y - 0.2) + 0.6, 0.0, 1.0));
        col = mix(col, sunColour, sun);
        col += vec3(0.9, 0.2, 0.8) * 0.5 * exp(-14.0 * y);
        float column = floor(28.0 * abs(uv.x));
        float height = spec(column / 28.0) * EN * 0.12;
        if (fract(28.0 * uv.x) >= 0.5 && y <= height)
            col = vec3(0.5, 0.9, 1.0) * 0.9;
    }
    else
    {
        float z = 0.35 / -y;
        float across = ss(0.0, 0.03 + 0.004 * z, abs(fract(2.2 * uv.x * z) - 0.5) - 0.465);
        float along = ss(0.0, 0.03, abs(fract(0.8 * z + 0.35 * TP) - 0.5) - 0.465);
        float line = max(across, along) * clamp(1.2 / z + 0.15, 0.0, 1.0);
        vec3 lineColour = mix(vec3(1.0, 0.1, 0.8), vec3(0.1, 0.9, 1.0), clamp(0.15 * z, 0.0, 1.0))
                        * (0.8 + 0.7 * P + 0.5 * bs);
        col = vec3(0.03, 0.0, 0.08) + lineColour * line + vec3(0.8, 0.1, 0.5) * 0.5 * exp(12.0 * y);
    }
    return col;
}
vec3 fireworks(vec2 uv, float P, float bs)
{
    vec3 col = vec3(0.0, 0.0, 0.02) + vec3(0.01, 0.0, 0.03) * (0.5 - uv.y);
    for (int b = 0; b < 4; b++)
    {
        float fb4 = float(b);
        float phase = 0.42 * T + 0.25 * fb4;
        float age = fract(phase);
        float seed = floor(phase) + 7.0 * fb4;
        vec2 centre = vec2((h(vec2(seed, 1.3)) - 0.5) * 1.3, 0.5 * h(vec2(seed, 8.1)) - 0.05);
        float hue = h(vec2(seed, 3.7));
        float spread = 0.3 + 0.22 * (bs + 0.6 * P);
        float fade = (1.0 - age) * (1.0 - age);
        for (int j = 0; j < 22; j++)
        {
            float fj = float(j);
            float angle = 6.2831853 * fj / 22.0 + seed;
            vec2 pos = centre + vec2(cos(angle), sin(angle)) * spread * (1.0 - exp(-4.0 * age))
                     * (0.7 + 0.3 * h(vec2(fj, seed))) + vec2(0.0, -0.22 * age * age);
            vec2 d = uv - pos;
            col += hsv(fract(hue + 0.01 * fj), 0.7, 1.0) * 0.0009 / (dot(d, d) + 0.00025) * fade;
        }
    }
    return col;
}
vec3 ocean(vec2 uv, float t, float P, float bs, float hi)
{
    vec3 col = mix(vec3(0.95, 0.5, 0.3), vec3(0.04, 0.1, 0.3), clamp(1.6 * uv.y + 0.2, 0.0, 1.0));
    float sd = length(uv - vec2(0.15, 0.08));
    col += vec3(1.0, 0.8, 0.5) * ss(0.12, 0.1, sd) + vec3(0.9, 0.4, 0.2) * 0.4 * exp(-5.0 * sd);
    for (int i = 0; i < 7; i++)
    {
        float fi = float(i);
        float y0 = -0.02 - 0.085 * fi
                 + sin(uv.x * (3.0 + 0.8 * fi) + t * (1.0 + 0.3 * fi) + fi) * (0.015 + 0.03 * bs + 0.005 * fi)
                 + sin(11.0 * uv.x - 2.0 * t + 3.0 * fi) * (0.004 + 0.012 * hi) + 0.02 * P * sin(5.0 * uv.x + fi);
        float d = uv.y - y0;
        float sx = uv.x - 0.15;
        vec3 water = mix(vec3(0.08, 0.3, 0.45), vec3(0.01, 0.05, 0.12), fi / 7.0)
                   + vec3(1.0, 0.6, 0.4) * 0.25 * exp(-12.0 * sx * sx) * (1.0 - fi / 7.0);
        col = mix(col, water, ss(0.002, -0.002, d));
        col += vec3(0.8, 0.9, 1.0) * 0.35 * ss(0.012, 0.0, abs(d));
    }
    return col;
}
vec3 mandala(vec2 uv, float t, float P, float bs, float md, float hi)
{
    float r = length(uv);
    float segment = 6.2831853 / 12.0;
    float a = abs(mod(atan(uv.y, uv.x) + 0.25 * t, segment) - segment * 0.5);
    vec2 q = r * vec2(cos(a), sin(a));
    float acc = 0.0;
    for (int i = 0; i < 6; i++)
    {
        float fi = float(i);
        float rho = 0.08 + 0.12 * fi + 0.02 * bs * fi;
        vec2 centre = vec2(rho, 0.04 * sin(0.8 * T + fi));
        acc += ss(0.045 + 0.03 * md + 0.02 * P, 0.0, abs(length(q - centre) - 0.045 - 0.02 * hi)) * (1.0 - 0.08 * fi);
        acc += 0.4 * ss(0.012, 0.0, abs(r - 1.1 * rho));
    }
    vec3 col = hsv(fract(0.9 * r + 0.15 * t + 0.1 * acc), 0.75, 0.15 + 0.95 * clamp(acc, 0.0, 1.0))
             + vec3(1.0, 0.8, 0.6) * exp(-6.0 * r) * (0.25 + 0.8 * bs);
    return col * (1.0 + 0.5 * P);
}
void main()
{
    vec2 uv = (gl_FragCoord.xy - R * 0.5) / R.y;
    float t = TP * 0.25;
    float P = PULSE * INT;
    float bs = BASS * EN;
    float md = MID * EN;
    float hi = HI * EN;
    vec3 col;
    if (M == 4)
        col = plasma(uv, t, P, bs, md, hi);
    else if (M == 5)
        col = kaleidoscope(uv, t, P, bs, hi);
    else if (M == 6)
        col = fractalZoom(uv, t, P, bs, md, hi);
    else if (M == 7)
        col = fountain(uv, t, P, bs, md);
    else if (M == 8)
        col = spectrumRing(uv, t, P, bs);
    else if (M == 9)
        col = ribbons(uv, t, P, bs, md, hi);
    else if (M == 10)
        col = starfield(uv, P, bs, hi);
    else if (M == 11)
        col = lavaLamp(uv, t, P, bs, md, hi);
    else if (M == 12)
        col = cyberGrid(uv, P, bs);
    else if (M == 13)
        col = fireworks(uv, P, bs);
    else if (M == 14)
        col = ocean(uv, t, P, bs, hi);
    else
        col = mandala(uv, t, P, bs, md, hi);
    col *= 1.0 - 0.25 * dot(uv, uv);
    gl_FragColor = vec4(pow(max(col, vec3(0.0)), vec3(0.9)), 1.0);
}
)";
} // namespace

// Opaque and nearly black (7, 8, 11). It is what remains on screen when draw returns early.
const juce::Colour Programs::clearColour{0xff07080b};

// Gives the text before translation, as build starts from it too. The corners are already in clip
// coordinates, so the stage needs no matrix.
juce::String Programs::vertexSource()
{
    return vertexStage;
}

// The shared text must come first, because GLSL wants uniforms and functions declared before they
// are used. The stage text has no version line, which would have to stand at the very top;
// translation adds one where the context needs it.
juce::String Programs::fragmentSourceA()
{
    return juce::String(commonStage) + fragmentStageA;
}

// Repeats the shared text because the two programs are compiled separately, so a change to a
// shared helper reaches modes in both.
juce::String Programs::fragmentSourceB()
{
    return juce::String(commonStage) + fragmentStageB;
}

// Compiles and links one fragment text with the common vertex stage. The result is either a linked
// program or null, never one half built, so callers have just the pointer to test. The context
// must be current, since the translation asks it for its language version.
std::unique_ptr<juce::OpenGLShaderProgram> Programs::build(juce::OpenGLContext& context,
                                                           const juce::String& fragment)
{
    auto program = std::make_unique<juce::OpenGLShaderProgram>(context);
    // The chain stops at the first step that fails, so the error read below belongs to that step.
    // Translation replaces words in the text, such as attribute and gl_FragColor, so the stages
    // must keep the classic spelling.
    if (program->addVertexShader(juce::OpenGLHelpers::translateVertexShaderToV3(vertexStage)) &&
        program->addFragmentShader(juce::OpenGLHelpers::translateFragmentShaderToV3(fragment)) &&
        program->link())
        return program;
    // DBG produces nothing in a release build; there the sign of a failure is the empty picture.
    DBG("Visualiser program dropped: " << program->getLastError());
    return nullptr;
}

// Run once for each context, with release before it is run again: a second call would overwrite
// the buffer's name and leave the first buffer allocated.
void Programs::create(juce::OpenGLContext& context)
{
    using namespace juce::gl;
    // Each program is built by itself, so a failure here still leaves modes 4 to 15 working.
    programA = build(context, fragmentSourceA());
    programB = build(context, fragmentSourceB());
    // Four x, y pairs in strip order: bottom left, bottom right, top left, top right. The first
    // three make one triangle and the last three the other, and together they fill clip space from
    // -1 to 1.
    static constexpr GLfloat corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glGenBuffers(1, &quad);
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    // Copies the 32 bytes into the buffer, so later draws do not read the array.
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    // Unbound again so that other code using this context does not write to the buffer by
    // accident.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The viewport size and the uniforms' width and height must describe the same pixels, because the
// shader centres gl_FragCoord with R. With a viewport 1440 wide and a width of 720, the middle of
// the picture would land at pixel 360 instead of 720.
void Programs::draw(const VisualiserUniforms& u, int vw, int vh)
{
    using namespace juce::gl;
    glViewport(0, 0, vw, vh);
    // Clears before any early return, so a frame that cannot be drawn shows the background and not
    // what was there before.
    juce::OpenGLHelpers::clear(clearColour);
    // This limit must match the branches in the two shader mains: 3 goes to the first program and
    // draws the tunnel, 4 goes to the second and draws the plasma. Numbers above 15 end in the
    // second program's last branch, the mandala.
    auto* program = u.mode < 4 ? programA.get() : programB.get();
    // The shader divides by the height, so sizes below one pixel are left out. The buffer name is
    // 0 before create and after release.
    if (program == nullptr || u.width < 1.0f || u.height < 1.0f || quad == 0)
        return;
    // Must precede the uniforms, which OpenGL writes to the program in use.
    program->use();
    // The names here are matched to the shader text at run time, so a rename must be made in both
    // places. A uniform that the program does not use has no location, and OpenGL ignores the
    // write; PH in the second program is such a case.
    program->setUniform("R", u.width, u.height);
    program->setUniform("T", u.T);
    program->setUniform("BASS", u.bass);
    program->setUniform("MID", u.mid);
    program->setUniform("HI", u.hi);
    // Scales the audio's part in the picture: at 0 the modes of the second program no longer react
    // to the bands, but they still move with T and TP.
    program->setUniform("EN", u.en);
    // The cast selects the integer overload, since M is declared int and OpenGL rejects a float
    // written to it.
    program->setUniform("M", (GLint) u.mode);
    program->setUniform("PULSE", u.pulse);
    // Sets the radius of the ring that a beat sends outward in the nebula and the liquid glass: at
    // 0.5 the nebula's ring stands at 0.45 and the glass's at 0.55, in units of the picture
    // height.
    program->setUniform("PH", u.ph);
    // The shaders use a quarter of it as their slow time t. The tunnel, the star field and the
    // grid floor also read it directly to move forward. A star layer starts again after 12.5
    // units, as 0.08 x 12.5 = 1, and its brightness follows the square of its depth, so it returns
    // from black without a visible jump.
    program->setUniform("TP", u.tp);
    // Multiplies the pulse and nothing else: 0 removes the beat flashes while the bands keep
    // driving the picture.
    program->setUniform("INT", u.intensity);
    // Asked for at each draw, because the two programs may place the attribute differently.
    const GLint position = glGetAttribLocation(program->getProgramID(), "p");
    // A negative location means that the program has no such attribute, and the cast below would
    // turn it into a huge index.
    if (position < 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    glEnableVertexAttribArray((GLuint) position);
    // Two floats for each corner, tightly packed, read from offset 0 of the bound buffer. The
    // buffer has to be bound at this moment, because the call records it for the attribute.
    glVertexAttribPointer((GLuint) position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Puts the attribute and the binding back, so the next user of the context does not inherit
    // them.
    glDisableVertexAttribArray((GLuint) position);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The context that create ran in must still be current, since deleting programs and buffers are
// calls into it.
void Programs::release()
{
    using namespace juce::gl;
    programA.reset();
    programB.reset();
    if (quad != 0)
        glDeleteBuffers(1, &quad);
    // Makes a second call harmless and lets draw see that there is nothing to paint with.
    quad = 0;
}
} // namespace VisualiserUi
