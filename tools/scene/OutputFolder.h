#pragma once
// What the other scenes of a folder already use, so that a file written into
// it never takes an object name or a texture name another scene has: the
// loader joins every scene's objects into one list (a repeated name gets a
// number, and its attribute block is then never found), and it shares one
// texture between entries when one name contains another.

#include <set>
#include <string>
#include <vector>

struct OutputFolder {
    std::vector<std::string> geometryFiles;         // file names of the .bin files the loader accepts, sorted
    std::vector<std::string> refusedGeometryFiles;  // .bin files the loader would refuse
    std::set<std::string> objectNames;              // the objects' names in the accepted ones
    std::vector<std::string> textureFiles;          // file names of .tga and .rgb files, lower case
};

// The folder's contents, leaving out the geometry file named `except` (the
// one about to be replaced).
OutputFolder ReadOutputFolder(const std::string& folder, const std::string& except);

// "dir/" of "dir/name.bin" ("" for a bare name), and "name.bin".
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// A texture file name "prefix.base.tga" (letters and digits only, lower
// case), numbered where needed so that it neither contains nor is contained
// in any name taken. Names holding ".rgb" or ".tga" before their end would
// be read as the wrong kind of file: the dot is left out then.
std::string ChooseTextureName(const std::string& prefix, const std::string& base,
                              const std::vector<std::string>& taken);

// Letters and digits of the text, lower case, at most `longest` of them.
std::string LowerAlphanumeric(const std::string& text, std::size_t longest);
