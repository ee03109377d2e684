// Each scene the settings load: its geometry file walked as the loader walks
// it, loaded into the checker's scene, and its attribute file block by block.
#include "check/Checker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "base/AttributeKeywords.h"
#include "base/AttributeText.h"
#include "check/GeometryFaultLine.h"
#include "check/StampLine.h"
#include "platform/FileSystem.h"
#include "check/CapturedBoxes.h"
#include "load/AttributeFileIndex.h"
#include "load/GeometryFile.h"

namespace scene_check {

namespace {

// The lights every GL offers; a driver may offer more.
const int kLightsGLOffers = 8;
constexpr int kLargestGroupNumber = 65535;
// The count is compared with "greater than", so the 50th member of a group still fits and the 51st
// is the first one reported.
constexpr int kGroupSlots = 50;

}  // namespace

// Works from the cheapest test to the real load: the name, a trial walk of the geometry, the
// attribute file, the textures that would stop the program, then LoadScene and the attribute
// blocks. Each return before the load clears everySceneLoaded, which makes CheckPlayers stay
// silent. A missing or unreadable attribute file does not stop the load; the scene is then checked
// without its blocks.
void Checker::CheckScene(const std::string& name, int line)
{
    const std::string settingsShown = Shown(kSettingsFileName);
    std::string attributeName;
    const bool hasAttributeName = DeriveAttributeFileName(name.c_str(), attributeName);
    const std::string caseCost =
        hasAttributeName
            ? std::string()
            : "; its attribute file is made from the first lower-case \"bin\" of the name, which has none, "
              "so no attribute file is read";
    if (!CheckNamedFile(name, settingsShown, line, "the geometry file", caseCost)) {
        everySceneLoaded = false;
        return;
    }
    const std::string shown = Shown(name);
    NoteFileRead(shown);
    // The loader's own walk, for the fault it would refuse the file for.
    std::FILE* geometry = OpenFile(name.c_str(), "rb");
    // The name has passed its check, but opening can still fail, for instance when the file may
    // not be read.
    if (!geometry) {
        Add(Check::FileMissing, settingsShown, line, "the geometry file " + Quoted(name) + " cannot be read",
            "make it readable");
        everySceneLoaded = false;
        return;
    }
    bool sound;
    GeometryFileLayout layout;
    GeometryFileFault fault;
    {
        // The bytes live only in this block, so they are released before LoadScene reads the file
        // again. The layout and the fault are used after it and must not point into them.
        GeometryFileBytes bytes;
        sound = ReadGeometryFile(geometry, bytes, layout, fault);
    }
    std::fclose(geometry);
    if (!sound) {
        std::string where = "at byte " + std::to_string(fault.offset);
        // Object numbers count from 1, and 0 means the fault belongs to no object. For object 3, k
        // is 2; if the layout lists just two objects, the walk stopped before adding the third,
        // and the name comes from the fault itself.
        if (fault.objectNumber > 0) {
            const std::size_t k = static_cast<std::size_t>(fault.objectNumber) - 1;
            where += ", object " + std::to_string(fault.objectNumber) + " (" +
                     (k < layout.objects.size() ? layout.objects[k].name : fault.objectName) + ")";
        }
        Add(Check::DamagedGeometry, shown, 0,
            "the loader refuses the file " + where + ": " + DescribeGeometryFault(fault),
            "write the file again; korvel-scene info shows its objects; the players are checked once it loads");
        everySceneLoaded = false;
        return;
    }
    if (!hasAttributeName) {
        Add(Check::NoAttributeFileName, settingsShown, line,
            Quoted(name) + " holds no lower-case \"bin\", so the program reads no attribute file for it",
            "name the geometry file with a lower-case .bin");
    } else {
        // The first "bin" must also be the ending. In "hall.bin" it is at 5, and 5 + 3 is the
        // length 8, so nothing is reported. In "cabin.bin" it is at 2, and 5 is not 9, so the odd
        // name is. The search cannot fail here, as a name without "bin" took the other branch.
        const std::size_t bin = name.find("bin");
        if (bin + 3 != name.size()) {
            Add(Check::OddAttributeFileName, settingsShown, line,
                "the attribute file of " + Quoted(name) + " is " + Quoted(attributeName) +
                    ", made from the first \"bin\" of the name",
                "rename the files so the only \"bin\" is the ending");
        }
    }

    // Held by pointer because texture requests keep the address of this TextFile. Moving the
    // pointer into textFiles later leaves the object where it is, so those addresses stay good.
    std::unique_ptr<TextFile> attributes;
    if (hasAttributeName && CheckNamedFile(attributeName, settingsShown, line, "the attribute file", "")) {
        attributes = std::make_unique<TextFile>();
        if (!ReadTextFile(attributeName, *attributes)) {
            Add(Check::FileMissing, settingsShown, line,
                "the attribute file " + Quoted(attributeName) + " cannot be read", "make it readable");
            attributes.reset();
        } else {
            attributes->shown = Shown(attributeName);
            NoteFileRead(attributes->shown);
        }
    }

    // A missing SGI texture ends the program, and a texture that is no plain
    // file can stall the reader, so the scene is not loaded when one is named.
    if (attributes) {
        // The program's readers go on past a zero byte, so the search does
        // too: a zero is no name character and starts no keyword, nor does 1.
        std::vector<char> copy(attributes->text.begin(), attributes->text.end());
        // One byte replaces one byte, so an offset in the copy is still the same offset in the
        // file text, and LineAt can turn it into a line number.
        std::replace(copy.begin(), copy.end(), '\0', '\1');
        copy.push_back('\0');
        bool endsProgram = false;
        // Each round searches from the start of the copy again, so the loop moves on only because
        // the calls change the buffer. That is why it runs on a copy and not on the text kept for
        // the later checks.
        while (char* at = FindKeyword(copy.data(), kKeywordTexture.text)) {
            char texture[Texture::kNameCapacity];
            ReadName(at, texture, sizeof texture);
            struct stat st;
            const bool exists = ::stat(ResolvePath(texture).c_str(), &st) == 0;
            const int textureLine = attributes->LineAt(static_cast<std::size_t>(at - copy.data()));
            // A missing texture stops the load only when its name contains ".rgb", and strstr
            // finds that anywhere, so "wall.rgba" counts too. Other missing textures do not keep
            // the scene from loading.
            if (exists && !S_ISREG(st.st_mode)) {
                Add(Check::NotARegularFile, attributes->shown, textureLine,
                    "the texture " + Quoted(texture) +
                        " is a folder or a special file, which the program cannot "
                        "read; the rest of this scene was not checked",
                    "name a plain file");
                // The loop goes on after this, so one run reports all the textures that would stop
                // the scene and not just the first.
                endsProgram = true;
            } else if (!exists && std::strstr(texture, ".rgb")) {
                Add(Check::FileMissing, attributes->shown, textureLine,
                    "the SGI texture " + Quoted(texture) +
                        " does not exist: the program ends when it loads it, "
                        "so the rest of this scene was not checked",
                    "put it beside settings.atr or correct the name");
                endsProgram = true;
            }
        }
        if (endsProgram) {
            everySceneLoaded = false;
            textFiles.push_back(std::move(attributes));
            return;
        }
    }

    // LoadScene appends to the objects already there, so this scene's own are those from first up
    // to the new count. With 12 objects before and 5 loaded, they are 12 to 16.
    const int32_t first = scene.objectCount;
    // Must be taken before LoadScene, which fills in playerObjectIndex for the whole scene at
    // once. Taken afterwards, it would show bodies as bound from the start, and a spawn point read
    // too early would go unnoticed. CheckObjectEntries then brings it forward object by object.
    bodyBound.assign(static_cast<std::size_t>(scene.playerCount), false);
    for (int32_t p = 0; p < scene.playerCount; ++p)
        bodyBound[p] = scene.players[p].playerObjectIndex != -1;
    // Textures are read by the checker itself: without a GL context the
    // loader's uploads do nothing.
    {
        const CapturedBoxes boxes;
        // Most of what the load holds is the geometry's.
        NoteLoading(shown);
        scene.LoadScene(name.c_str());
    }
    // Grows the notes to match the objects; those of earlier scenes keep their contents, and the
    // loop fills in the new ones. Without an attribute file, findings about an object point to the
    // geometry file.
    notes.resize(static_cast<std::size_t>(scene.objectCount));
    for (int32_t i = first; i < scene.objectCount; ++i)
        notes[i].shownFile = attributes ? attributes->shown : shown;
    if (attributes) {
        CheckAttributes(*attributes, name, first, scene.objectCount);
        textFiles.push_back(std::move(attributes));
    }
}

// Compares two views of the same text: the blocks as they stand in the file, and the blocks a
// lookup by object name arrives at. Objects first to last - 1 are looked up in index order, then
// GLOBALS, and what no lookup reached is reported at the end. The scene must already be loaded,
// since the object names and the state tested come from it.
void Checker::CheckAttributes(const TextFile& file, const std::string& geometryName, int32_t first, int32_t last)
{
    // The blocks as they stand, to see which ones the program's search for
    // each name reaches.
    std::vector<BlockInfo> blocks;
    {
        const std::string& t = file.text;
        std::size_t i = 0;
        while (i < t.size()) {
            while (i < t.size() && IsBlank(t[i]))
                ++i;
            if (i >= t.size())
                break;
            // The tools' own last line: the program passes over it, as the
            // tools mean it to.
            if (const std::size_t stamp = StampLineAt(t, i)) {
                i += stamp;
                continue;
            }
            // A name ends at a blank or at the brace, so "DOOR{" and "DOOR {" give the same block.
            // A brace with no name before it gives a block with an empty name, and the scan still
            // moves on.
            const std::size_t nameAt = i;
            while (i < t.size() && !IsBlank(t[i]) && t[i] != '{')
                ++i;
            const std::string name = t.substr(nameAt, i - nameAt);
            std::size_t brace = i;
            while (brace < t.size() && IsBlank(t[brace]))
                ++brace;
            // Just the one word is passed over, and the scan resumes right after it. In "old DOOR
            // {" the word "old" is reported and DOOR is then read as a block.
            if (brace >= t.size() || t[brace] != '{') {
                Add(Check::IgnoredText, file.shown, file.LineAt(nameAt),
                    Quoted(name.substr(0, 40)) + " stands outside any block and is passed over",
                    "write a block as NAME { entries }");
                continue;
            }
            BlockInfo info;
            info.name = name;
            info.nameAt = nameAt;
            // The offset just past the brace identifies a block: findBlock compares it with the
            // start the index returns, because names may repeat.
            info.bodyStart = brace + 1;
            // Marks the second and later blocks of a name and leaves the first unmarked, so three
            // blocks named DOOR give two findings.
            for (const BlockInfo& earlier : blocks)
                info.duplicate = info.duplicate || earlier.name == name;
            blocks.push_back(info);
            // Only the length is wanted here, so the returned array is freed at once. The length
            // includes the closing brace, which puts i just behind the block; a negative one
            // counts as 0, so i still passes the opening brace.
            std::FILE* stream = MemoryStream(t);
            std::fseek(stream, static_cast<long>(brace + 1), SEEK_SET);
            long length = 0;
            delete[] ReadBraceBlock(stream, &length);
            std::fclose(stream);
            i = brace + 1 + static_cast<std::size_t>(std::max(0L, length));
        }
    }

    // Finds the block the program would apply for the name (with the index
    // the loader uses, which finds what FindNamedBlock finds): false when
    // there is none.
    AttributeFileIndex index;
    index.Load(file.name.c_str());
    auto findBlock = [&](const std::string& name, BlockText& block, int& line) {
        // A negative start means that no block was found. That is not reported here, because the
        // message differs between an object and GLOBALS.
        const long start = index.BlockStart(name.c_str());
        if (start < 0)
            return false;
        const std::size_t bodyStart = static_cast<std::size_t>(start);
        long length = 0;
        char* text = index.ReadNamedBlock(name.c_str(), &length);
        block.file = &file;
        block.start = bodyStart;
        block.text.assign(text, static_cast<std::size_t>(std::max(0L, length)));
        delete[] text;
        BlockInfo* reached = nullptr;
        // When no listed block starts where the lookup landed, the lookup hit text inside another
        // block. The line then comes from that spot, as there is no block name to point at.
        for (BlockInfo& b : blocks) {
            if (b.bodyStart == bodyStart)
                reached = &b;
        }
        line = file.LineAt(reached ? reached->nameAt : bodyStart);
        if (reached)
            reached->reached = true;
        // Looking for DOOR can land on "BIGDOOR {", because the name is followed by a brace there
        // too. The finding is added, but the block is still returned and checked, since it is the
        // one the program would apply.
        if (!reached || reached->name != name) {
            Add(Check::BlockOfAnotherName, file.shown, line,
                "the block for " + Quoted(name) + " is looked up as the first place where its name is followed by " +
                    Quoted("{") + ", and that is " +
                    (reached ? "the block " + Quoted(reached->name) : std::string("inside another block")) +
                    " on line " + std::to_string(line),
                "put the block " + Quoted(name) + " before it, or rename one of them");
        }
        return true;
    };

    const KeywordList inObjectBlocks = KeywordsReadIn(kInObjectBlock);
    // Keywords that exist but belong elsewhere are passed separately, along with a hint on where
    // they should go.
    const KeywordList readElsewhere = KeywordsReadIn(kInGlobalBlock | kInSettings);
    std::vector<std::string> objectNames;
    for (int32_t o = first; o < last; ++o) {
        const std::string name = scene.objects[o].name;
        // Added before the block is looked up, so the list also holds objects without a block. The
        // last loop needs all the names to tell a stray block from one that has an object.
        objectNames.push_back(name);
        BlockText block;
        int line = 0;
        if (!findBlock(name, block, line)) {
            Add(Check::ObjectWithoutBlock, file.shown, 0,
                "the object " + Quoted(name) + " has no block, so it is drawn and met as an obstacle, nothing more",
                "add " + Quoted(name + " { }") + " with its entries, or an empty one");
            continue;
        }
        notes[o].blockLine = line;
        const std::vector<Entry> entries =
            ReadEntries(block, inObjectBlocks, readElsewhere, "it belongs in GLOBALS (*LIGHT) or in settings.atr");
        // The calls must follow object order, because bodyBound carries over from one object to
        // the next and decides whether a spawn point came too early.
        CheckObjectEntries(entries, file, o);
    }

    BlockText globals;
    int globalsLine = 0;
    if (!findBlock(kGlobalBlockName, globals, globalsLine)) {
        Add(Check::NoGlobalBlock, file.shown, 0, "there is no GLOBALS block, so the scene has no lights",
            "add GLOBALS { } with *LIGHT entries");
    } else {
        const std::vector<Entry> entries =
            ReadEntries(globals, KeywordsReadIn(kInGlobalBlock), KeywordsReadIn(kInObjectBlock | kInSettings),
                        "it belongs in an object's block or in settings.atr");
        // Rules are compared by address, so an entry must point at the shared keyword constant
        // itself. lightsSeen goes up just for lights and is kept between scenes: with 5 lights in
        // one scene and 4 in the next, the last one is number 9 and is reported.
        for (const Entry& e : entries) {
            if (e.rule == &kKeywordTexture)
                textureRequests.push_back(TextureRequest{e.values[0].name, &file, e.line});
            // Each light takes the first free GL light; past the ones the GL
            // offers (8 is all it must) a light takes none and lights nothing.
            if (e.rule == &kKeywordLight && ++lightsSeen > kLightsGLOffers)
                Add(Check::TooManyLights, file.shown, e.line,
                    "this is light " + std::to_string(lightsSeen) +
                        " of the level, in the order its scenes load, and GL "
                        "offers " +
                        std::to_string(kLightsGLOffers) + " at the least, so it may light nothing",
                    "keep " + std::to_string(kLightsGLOffers) +
                        " lights or fewer: each import writes one, so remove "
                        "the *LIGHT entries of the models that need none");
        }
    }

    for (const BlockInfo& b : blocks) {
        const int line = file.LineAt(b.nameAt);
        if (b.duplicate) {
            // Tested first, so a repeated block gets this one finding and is not also reported as
            // lacking an object.
            Add(Check::DuplicateBlock, file.shown, line,
                "a second block " + Quoted(b.name) + ": only the first one is read", "merge the two blocks");
        } else if (!b.reached && b.name != kGlobalBlockName &&
                   std::find(objectNames.begin(), objectNames.end(), b.name) == objectNames.end()) {
            // A block that was not reached but bears an object's name does not get here, because
            // findBlock has already reported the block that was found in its place.
            const std::string nearest = Nearest(b.name, objectNames);
            Add(Check::BlockWithoutObject, file.shown, line,
                "the block " + Quoted(b.name) + " names no object of " + Quoted(geometryName),
                nearest.empty() ? "use the object's name from korvel-scene info"
                                : "did you mean " + Quoted(nearest) + "?");
        }
    }
}

// Goes through one object's entries in order and tests them against the loaded scene. Besides
// adding findings, it gathers state for later: texture requests, group sizes, the lines kept in
// notes, and which players have a body by now.
void Checker::CheckObjectEntries(const std::vector<Entry>& entries, const TextFile& file, int32_t o)
{
    const SceneObject& object = scene.objects[o];
    // Bodies named in this block are held back until its entries are done. A block with both
    // *PLAYEROBJECT 0 and *PLAYERSPAWNPOINT 0 is therefore reported when player 0 had no earlier
    // body, whichever entry comes first.
    std::vector<int> boundHere;
    for (const Entry& e : entries) {
        const std::string keyword = Trimmed(e.rule->text);
        // Returns true once it has reported a bad number, and the caller must then leave the entry
        // alone, as the number is used to index bodyBound and the players.
        const auto noSuchPlayer = [&](int p) {
            if (p >= 0 && p < scene.playerCount)
                return false;
            Add(Check::NoSuchPlayer, file.shown, e.line,
                Quoted(keyword) + " is for player " + std::to_string(p) + ", but the players are " +
                    (scene.playerCount == 0 ? std::string("none") : "0 to " + std::to_string(scene.playerCount - 1)) +
                    ": the entry is ignored",
                "players count from 0; settings.atr adds them with *PLAYERCOUNT");
            return true;
        };
        if (e.rule == &kKeywordGroupMember || e.rule == &kKeywordGroupParent) {
            // The range is tested first, so a number outside it never reaches groupMembers. Only
            // members are counted, not parents, and the count carries on from object to object.
            const int g = e.values[0].i;
            if (g < 0 || g > kLargestGroupNumber) {
                Add(Check::GroupNumberOutOfRange, file.shown, e.line,
                    "group " + std::to_string(g) + " is outside 0 to " + std::to_string(kLargestGroupNumber) +
                        ": the entry is ignored",
                    "use a group number from 0");
            } else if (e.rule == &kKeywordGroupMember && ++groupMembers[g] > kGroupSlots) {
                Add(Check::GroupFull, file.shown, e.line,
                    "group " + std::to_string(g) + " already has " + std::to_string(kGroupSlots) +
                        " members: this one is left out",
                    "split the members over more groups");
            }
        } else if (e.rule == &kKeywordPlayerSpawnPoint) {
            const int p = e.values[0].i;
            if (noSuchPlayer(p))
                continue;
            if (!bodyBound[p]) {
                Add(Check::SpawnBeforeBody, file.shown, e.line,
                    "the spawn point of player " + std::to_string(p) +
                        " is read before any object is its body, so the program shows \"*PLAYERSPAWNPOINT: "
                        "Je\xc5\xa1t\xc4\x9b neexistuje PlayerObject\" and skips it",
                    "put the body's object (with *PLAYEROBJECT) before " + Quoted(object.name) +
                        " in the geometry file");
            } else {
                // This is the player's body after the whole load, which need not be the one bound
                // when this entry was read. A later spawn point for the same body overwrites the
                // line and file noted here.
                const int32_t body = scene.players[p].playerObjectIndex;
                if (body >= 0 && body < static_cast<int32_t>(notes.size())) {
                    notes[body].spawnLine = e.line;
                    notes[body].spawnFile = file.shown;
                }
            }
        } else if (e.rule == &kKeywordTexture) {
            textureRequests.push_back(TextureRequest{e.values[0].name, &file, e.line});
        } else if (e.rule == &kKeywordPhysics) {
            notes[o].physicsLine = e.line;
        } else if (e.rule == &kKeywordCameraObject) {
            if (noSuchPlayer(e.values[0].i))
                continue;
            const int vertices = object.VertexCount();
            // Value 1 is the eye and value 2 the target. With 24 vertices, 0 to 23 are accepted
            // and 24 is reported; the loop stops at the first bad one, so an entry gives one
            // finding at most.
            for (std::size_t k = 1; k < 3; ++k) {
                const int v = e.values[k].i;
                if (v < 0 || v >= vertices) {
                    Add(Check::CameraVertexMissing, file.shown, e.line,
                        std::string(k == 1 ? "eye" : "target") + " vertex " + std::to_string(v) + " is not one of " +
                            Quoted(object.name) + "'s " + std::to_string(vertices) +
                            " vertices: the camera entry is ignored",
                        "give vertex indices of this object, counted from 0");
                    break;
                }
            }
        } else if (e.rule == &kKeywordPlayerObject) {
            if (!noSuchPlayer(e.values[0].i))
                boundHere.push_back(e.values[0].i);
        }
    }
    for (int p : boundHere)
        bodyBound[p] = true;

    // A player's body is left out of the test below because CheckPlayers reports a body without a
    // collider itself, and adds the fall through floors when it has physics.
    bool isBody = false;
    for (int32_t p = 0; p < scene.playerCount; ++p)
        isBody = isBody || scene.players[p].playerObjectIndex == o;
    // A physicsLine above 0 shows that a *PHYSICS entry was read in this object's block, which
    // also gives the finding a line to point at.
    if (object.physicsBody && !object.collisionPacket && !isBody && notes[o].physicsLine > 0) {
        Add(Check::PhysicsWithoutCollider, file.shown, notes[o].physicsLine,
            Quoted(object.name) + " has *PHYSICS but no *COLLIDER, so it falls through everything",
            "add *COLLIDER, or remove *PHYSICS");
    }
}

}  // namespace scene_check
