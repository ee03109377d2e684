#pragma once
// One entry of the Scene's texture registry: an image file uploaded once as a
// GL texture object and shared by every object that names the same file.
// Lean on purpose (no GL header): the Scene stores these records. The GL
// enums below are the plain numbers GL defines for them. The record's
// construction and copy are in scene/Texture.cpp, reading and uploading an
// image in textures/Texture_upload.cpp.

#include <cstdint>

class Texture {
public:
    static constexpr int kNameCapacity = 200;          // room for 199 characters
    static constexpr int32_t kFilterLinear = 0x2601;   // GL_LINEAR
    static constexpr int32_t kFilterNearest = 0x2600;  // GL_NEAREST

    char name[kNameCapacity];     // file it was loaded from, exactly as the caller gave it
    unsigned char* pixels;        // decoded image; non-null only while a load runs
    uint32_t glTextureName;       // from glGenTextures; 0 until loaded or copied
    int32_t width;                // texels per row, -1 until a reader reports it
    int32_t height;               // rows, -1 until a reader reports it
    int32_t components;           // passed to GL as the internal format (1 to 4)
    int32_t magnificationFilter;  // GL_TEXTURE_MAG_FILTER value, never changed
    int32_t minificationFilter;   // GL_TEXTURE_MIN_FILTER value, never changed

    Texture();

    // Gives the destination the name and all seven other fields, so both share
    // one GL texture object. Nobody owns the GL object more than another.
    void CopyTo(Texture& destination) const;

    // Read the image (TGA or SGI) and upload it to a new GL texture object,
    // then remember the file name. Need a current GL context. A reader that
    // fails shows its own box; the record still gets a GL name and the file
    // name, with no usable image, so later requests for the file share it.
    // False then, with *refusal (when given) the text of the reader's box.
    // The SGI reader ends the process when the file cannot be opened.
    // A file name that does not fit the name field is kept truncated.
    bool LoadTga(const char* fileName, const char** refusal = nullptr);
    bool LoadRgb(const char* fileName, const char** refusal = nullptr);
};
