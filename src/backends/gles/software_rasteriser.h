#pragma once

namespace ks {

// Whether the current GL context draws on the CPU (Mesa's rasterisers, SwiftShader). Features that are
// free on a GPU, such as multisampling and anisotropic filtering, cost such a context most of its frame.
bool isSoftwareRasteriser();

} // namespace ks
