// The textures the blocks name, looked up as the registry looks them up and
// read with the program's readers.
#include "check/Checker.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/Cp1250.h"
#include "check/CapturedBoxes.h"
#include "textures/SgiImage.h"
#include "textures/TgaReader.h"

namespace scene_check {

// Requests are taken in order, because which texture a name resolves to depends on the names
// before it. A name the registry already finds is not read again; a new one gets its reader by
// extension, takes a registry slot, and only then has its file looked for and read.
void Checker::CheckTextures()
{
    // The names loaded so far, looked up as the registry does.
    Scene registry;
    // Both lists run parallel to registry.textures: each is pushed once per AddTextures(1), so the
    // index FindTexture returns fits all three.
    std::vector<int> lineOf;
    std::vector<const TextFile*> fileOf;
    struct ReaderText {
        const char* text;
        const char* meaning;
    };
    // Raw CP1250 bytes, compared whole with what the reader showed, so a reader text that changes
    // must change here too or the general meaning is given. A hex escape takes in every hex digit
    // after it, so an accented letter followed by a-f or a digit needs the literal split.
    static const ReaderText kReaderTexts[] = {
        {"Nespr\xe1vn\xfd typ TGA souboru", "only uncompressed true-colour TGA (image type 2, no colour map) is read"},
        {"\x8apatn\xe9 rozm\xecry TGA textury", "each side must be 2, 4, 8, 16, 32, 64, 128, 256 or 512 pixels"},
        {"\x8apatn\xe9 TGA bity", "only 24 and 32 bits per pixel are read"},
        {"\x8apatn\xe1 TGA data", "the file ends before its pixels do"},
        {"Textura nejde nahr\xe1t", "the SGI file is damaged or a side is longer than 4096 pixels"},
    };
    for (const TextureRequest& r : textureRequests) {
        if (r.name.empty())
            continue;  // reported with the entry
        const int32_t found = registry.FindTexture(r.name.c_str());
        if (found != -1) {
            const std::string earlier = registry.textures[found].name;
            if (earlier != r.name) {
                Add(Check::TextureContainment, r.file->shown, r.line,
                    "the texture " + Quoted(r.name) + " contains the name of the earlier texture " + Quoted(earlier) +
                        " (" + fileOf[found]->shown + " line " + std::to_string(lineOf[found]) +
                        "), so the program uses that one and never reads " + Quoted(r.name),
                    "give textures names that do not contain one another");
            }
            continue;
        }
        // The extension may stand anywhere in the name, and .rgb is tested first: "a.rgb.tga" goes
        // to the SGI reader.
        const bool sgi = r.name.find(".rgb") != std::string::npos;
        const bool tga = !sgi && r.name.find(".tga") != std::string::npos;
        if (!sgi && !tga) {
            // Only the lower-case extensions choose a reader; the file itself
            // is found whatever the case of its name.
            std::string lower = r.name;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (const char* extension : {".tga", ".rgb"}) {
                const std::size_t at = lower.rfind(extension);
                if (at == std::string::npos)
                    continue;
                // Lowering keeps the length, so a position in lower is valid in r.name. For
                // "Wall.TGA" it is 4, and the suggestion becomes "Wall.tga" with the stem's case
                // kept.
                std::string named = r.name;
                named.replace(at, 4, extension);
                Add(Check::TextureNotImageName, r.file->shown, r.line,
                    "the texture " + Quoted(r.name) + " writes its extension as \"" + r.name.substr(at, 4) +
                        "\", and only \"" + extension + "\" in lower case is read, so nothing is loaded for it",
                    "write the name as " + Quoted(named) + ": the file is found whatever the case of its own name");
                break;
            }
            // Holds exactly when the loop above has reported the name, and keeps it from getting
            // the second message too.
            if (lower.find(".tga") != std::string::npos || lower.find(".rgb") != std::string::npos)
                continue;
            Add(Check::TextureNotImageName, r.file->shown, r.line,
                "the texture " + Quoted(r.name) + " holds neither \".tga\" nor \".rgb\", so nothing is loaded for it",
                "convert the image to a .tga file and name that");
            continue;
        }
        // The slot is taken before the file is checked, so later requests meet this name even when
        // its file is missing or refused.
        registry.AddTextures(1);
        std::strncpy(registry.textures[registry.textureCount - 1].name, r.name.c_str(), Texture::kNameCapacity - 1);
        lineOf.push_back(r.line);
        fileOf.push_back(r.file);
        if (!CheckNamedFile(r.name, r.file->shown, r.line, "the texture", ""))
            continue;
        NoteFileRead(Shown(r.name));
        int32_t width = -1, height = -1, components = 3;
        unsigned char* pixels;
        std::vector<CapturedMessage> shown;
        {
            // The capture covers just the read, and the messages are copied out before the block
            // ends and takes boxes with it.
            const CapturedBoxes boxes;
            pixels = sgi ? ReadSgiImage(r.name.c_str(), width, height, components)
                         : ReadTga(r.name.c_str(), width, height, components);
            shown = boxes.Boxes();
        }
        std::free(pixels);
        if (pixels)
            continue;
        // Only the first message is matched; with none shown the general meaning stands.
        std::string said = shown.empty() ? std::string() : shown.front().text;
        std::string meaning = "the reader refuses it";
        for (const ReaderText& t : kReaderTexts) {
            if (said == t.text)
                meaning = t.meaning;
        }
        Add(Check::TextureRefused, r.file->shown, r.line,
            "the texture " + Quoted(r.name) + " is refused with \"" + Cp1250ToUtf8(said.c_str()) + "\": " + meaning,
            "convert it: korvel-scene import writes textures the program reads");
    }
}

}  // namespace scene_check
