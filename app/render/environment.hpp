#pragma once
// Image-based lighting from an equirectangular Radiance HDR image, prefiltered once at load into
// a chain of ever blurrier images (the specular term, looked up by roughness) and nine spherical
// harmonics coefficients (the diffuse term).
#include <string>
#include <vector>

namespace vt::render {

struct EnvironmentMap {
    struct Level {
        int width = 0, height = 0;
        std::vector<float> rgb; // first row at the top (straight up)
    };
    std::vector<Level> levels;   // level k serves roughness k / (levels - 1)
    float irradiance[9][3] = {}; // SH coefficients of irradiance / pi, ready for the shader
    double prefilterMs = 0;      // time the prefiltering took
    int sourceWidth = 0, sourceHeight = 0;
};

// Directions to image coordinates: u turns with the heading (0.5 straight ahead, +z), v runs from
// straight up (0) to straight down (1).
void DirectionToEquirect(float x, float y, float z, float& u, float& v);

// Builds the levels and coefficients from linear RGB pixels (`width` x `height`, first row at the
// top). Non-finite or negative values count as black.
void PrefilterEnvironment(const float* rgb, int width, int height, EnvironmentMap& out);

// Reads a Radiance HDR file (through the content checks) and prefilters it. False with a
// one-line reason.
bool LoadEnvironment(const std::string& path, EnvironmentMap& out, std::string& error);

} // namespace vt::render
