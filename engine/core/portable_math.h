#pragma once
// The same race on every platform: the single-precision functions of the C library that the
// simulation calls (through its own code and Bullet's) are the game's own, built into the
// program on every platform, so their results are the same bits everywhere. The C libraries
// of the desktop and of the browser build differ in the last bit of some results, which over
// thousands of physics steps parts two races driven with the same input.
//
// They are defined with the C library's names (sinf, cosf, ...) in portable_math.cpp, which
// the program's own definition makes win over the library's, for Bullet's calls too. Each
// is computed in double precision from exact operations (+ - * / and sqrt), then rounded
// once to float: within half an ulp of the float result but for rare ties, and identical
// wherever IEEE arithmetic is.
namespace engine::portable_math {

// The functions replaced: sinf, cosf, sincosf, tanf, asinf, acosf, atanf, atan2f, expf,
// powf, hypotf, tanhf. Their double-precision workings:
void sin_cos(double x, double& sine, double& cosine);
double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);
double exp(double x);
double log(double x);
float power(float x, float y);

}  // namespace engine::portable_math
