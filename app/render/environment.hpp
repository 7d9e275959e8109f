#pragma once
// Image-based lighting from an equirectangular Radiance HDR image, prefiltered once at load into
// a chain of ever blurrier images (the specular term, looked up by roughness) and nine spherical
// harmonics coefficients (the diffuse term).
#include <memory>
#include <string>
#include <vector>

namespace vt::render {

struct Lighting;

struct EnvironmentMap {
    struct Level {
        int width = 0, height = 0;
        std::vector<float> rgb; // first row at the top (straight up)
    };
    std::vector<Level> levels;      // level k serves roughness k / (levels - 1)
    float irradiance[9][3] = {};    // SH coefficients of irradiance / pi, ready for the shader
    float brightest[3] = {0, 1, 0}; // direction of the brightest part of the image
    float brightestContrast = 0;    // its brightness over the image's mean: 1 for a uniform image
    double prefilterMs = 0;         // time the prefiltering took
    int sourceWidth = 0, sourceHeight = 0;
};

// Directions to image coordinates, oriented as web viewers orient an equirectangular image: its
// centre (u = 0.5) lies toward +x, to the right of a model seen from its front, u grows toward the
// viewer in front (-z), and v runs from straight up (0) to straight down (1).
void DirectionToEquirect(float x, float y, float z, float& u, float& v);

// Builds the levels and coefficients from linear RGB pixels (`width` x `height`, first row at the
// top). Non-finite or negative values count as black.
void PrefilterEnvironment(const float* rgb, int width, int height, EnvironmentMap& out);

// Lights with `map` in place of the studio: its key, fill and rim lights go out unless
// `studioLights` keeps them. The ground's shadow then falls away from the image's brightest
// direction when that stands out and lies above the horizon; otherwise only the soft contact
// shade stays.
void LightByEnvironment(const std::shared_ptr<const EnvironmentMap>& map, bool studioLights,
                        Lighting& lighting);

// Reads a Radiance HDR file (through the content checks) and prefilters it. False with a
// one-line reason.
bool LoadEnvironment(const std::string& path, EnvironmentMap& out, std::string& error);

} // namespace vt::render
