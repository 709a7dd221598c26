// The glTF library's code, compiled once. Models carry no textures and never refer to other files:
// images are not decoded, and with no file system a reference to an outside file is refused.
// The library leaves out <fstream> without its file system, yet its writers still use it.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>
