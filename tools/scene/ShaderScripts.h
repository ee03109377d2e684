#pragma once
// The material scripts of game content (`scripts/*.shader` under the
// content's root): a model's surface names its look by a name that is no
// file, and the script's block of that name lays pictures on in stages:
//   models/weapons/nail
//   {
//       { map models/weapons/shiny.tga  tcGen environment }
//       { map models/weapons/nail.tga  blendFunc filter }
//   }
// The picture a surface shows is the first stage's that is laid on by the
// surface's own coordinates (not an environment reflection), else the first
// stage's; lightmaps and made-up images ($whiteimage) are no picture.

#include <map>
#include <string>

class ShaderScripts {
public:
    // Reads the scripts of the first folder at or above the model's (up to
    // kAncestorLevels up) that holds a `scripts` folder; a name defined in
    // two files keeps the first in name order.
    void Read(const std::string& modelFolder);

    // The picture's path (under the content's root) the scripts give a
    // surface named `written`; false when no script defines the name. A
    // name without folders (model readers drop them) is the script's of
    // that last part in the model's own folder, else the first of that part.
    bool Picture(const std::string& written, std::string& path) const;

private:
    std::map<std::string, std::string> pictures;         // name in lower case, no picture extension -> path
    std::multimap<std::string, std::string> byLastPart;  // the last part of a name -> the name
    std::string modelFolderName;  // the model's folder under the content's root, in lower case, with '/'
};
