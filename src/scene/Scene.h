#pragma once
// The one scene container: everything the program draws, moves and controls.
// Records are addressed by int32 index (-1 none) and only ever appended, so
// indices stay valid for the whole run; a reference or pointer to a record is
// invalid after its array grew. Each array holds at least its count of
// records (those past the count are not in use), and its pointer is null
// until something is added. The Scene owns all six arrays and everything the
// records own.
//
// The members are defined where their work is:
//   scene/Scene.cpp             construction, the log and timer, the font name, growth, finding objects,
//                               dropping the indexes
//   textures/Scene_textures.cpp FindTexture and its name index
//   textures/Scene_texturerelease.cpp ReleaseTextures
//   render/Scene_glstate.cpp    InitGLState, LogGLCapabilities, LogDrawPath
//   render/Scene_frame.cpp      DrawFrame, DrawFrameImmediate
//   render/Scene_billboards.cpp DrawBillboards
//   render/Scene_font.cpp       BuildFont, DeleteFont, PrintText
//   render/Scene_readout.cpp    ReadoutText, DrawReadout
//   render/Scene_debugview.cpp  DrawDebugView
//   render/Scene_release.cpp    ReleaseGL
//   physics/Scene_physics.cpp   PhysicsStep, NoteTrackStep
//   physics/Scene_collision.cpp MoveWithCollision, SlideStep, SweepScene
//   physics/Scene_carry.cpp     CarryBodies, CarryGroup, MoveCarried, MeetsMover, DrivesMember
//   physics/Scene_index.cpp     the sweep index: switching, ObjectsChanged, IndexFor, NoteMoved
//   physics/Scene_trace.cpp     the physics trace's records, ListSweepCells
//   load/Scene_load.cpp         LoadScene, MakeUniqueName
//   load/Scene_attributes.cpp   LoadGlobalAttributes(From), LoadObjectAttributes(At)

#include <atomic>
#include <cstdint>
#include <string>  // MakeUniqueName
#include <vector>  // the physics step's track notes

#include "math/Vector3.h"
#include "scene/AuthorViews.h"
#include "scene/Light.h"
#include "scene/ObjectBuffers.h"
#include "scene/Billboard.h"
#include "scene/GlyphBitmap.h"
#include "scene/GroupList.h"
#include "scene/PhysicsTrace.h"
#include "scene/Player.h"
#include "scene/SceneObject.h"
#include "scene/SweepCell.h"
#include "scene/Texture.h"

class AppWindow;
class AttributeFileIndex;
class FrameTimer;
class Logger;
class SweepIndex;
class TextureNameIndex;

class Scene {
public:
    static constexpr int kFontNameCapacity = 200;  // room for 199 characters

    Logger* logger;          // may be null: entries are then dropped
    FrameTimer* frameTimer;  // set by SetTimer right after construction
    int32_t objectCount;
    int32_t billboardCount;
    int32_t playerCount;
    int32_t groupCount;
    int32_t textureCount;
    int32_t lightCount;
    char fontName[kFontNameCapacity];     // "Courier New" until the settings name another
    uint32_t fontListBase;                // first of the font's 96 display lists, once built
    std::vector<GlyphBitmap> fontGlyphs;  // the bitmaps of those lists, characters 32 to 127
    SceneObject* objects;
    Billboard* billboards;
    Player* players;
    GroupList* groups;  // group number g is entry g
    Texture* textures;
    Light* lights;
    // DrawFrame's copies of the objects' arrays in GL buffer objects (render/).
    ObjectBuffers objectBuffers;
    // The readout and debug view the frame draws, set by the frame loop.
    AuthorViews authorViews;
    // What the physics step did, for them; the physics never reads it.
    PhysicsTrace physicsTrace;

    // Empty: no records, no log writer, font "Courier New".
    Scene();
    ~Scene();

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void SetLog(Logger* log);
    void SetTimer(FrameTimer* timer);

    // Replaces the font name; a name past 199 characters is cut there.
    void SetFontName(const char* name);

    // Growth, the same for all six arrays: each appends n records in their
    // initial state after the old ones, which keep their indices. When the
    // array is full the old records are copied element by element into a new
    // one with room for count + n, or for half as many again as the count if
    // that is more, so growing one record at a time stays linear. A count of
    // 0 or below changes and allocates nothing, and so does growth past what
    // an int32 count can hold.
    void AddObjects(int32_t n);
    void AddBillboards(int32_t n);
    void AddPlayers(int32_t n);
    void AddGroups(int32_t n);
    void AddTextures(int32_t n);
    void AddLights(int32_t n);

    // Index of the first object whose name equals the given one exactly, -1 if none.
    int32_t FindObject(const char* name) const;
    // The first object of that name; when there is none a message box says so
    // and the result is null.
    SceneObject* pGetObject(const char* name);

    // Scene files (load/Scene_load.cpp, load/Scene_attributes.cpp).
    //
    // False when the geometry file cannot be opened (reported), true otherwise.
    bool LoadScene(const char* fileName);
    // The raw name, or the raw name followed by the smallest counter that no
    // object of the scene carries yet.
    std::string MakeUniqueName(const char* rawName) const;
    // True when the block was found and applied.
    bool LoadGlobalAttributes(const char* fileName);
    bool LoadObjectAttributes(const char* fileName, const char* objectName);

    // Texture registry (textures/): index of the record loaded from that file
    // name, -1 if none. Searched through an index of the names, so a name,
    // once written, stays.
    int32_t FindTexture(const char* fileName) const;
    // The same for the attribute loader after a first search by FindTexture
    // within one reading of attribute blocks: no record was written since
    // but those its entries added, so records that had no name then are not
    // looked at again, and many entries without a name stay linear.
    int32_t FindTextureTakingInOnlyAdded(const char* fileName) const;
    // Gives back to the context the textures' GL names, each once, and
    // leaves every record without one; ReleaseGL calls it.
    void ReleaseTextures();

    // GL state, frame drawing and the font (render/). Need a current context.
    void InitGLState();
    void LogGLCapabilities();
    // One log line saying what draws the objects: buffer objects or client
    // arrays for DrawFrame, or immediate mode when safe rendering asks for it.
    void LogDrawPath(bool safeRendering);
    // One pass per player into its viewport, into the back buffer; the
    // frame loop presents it (or keeps it there to be read).
    void DrawFrame();
    void DrawFrameImmediate();
    void DrawBillboards(int32_t playerIndex);
    void BuildFont(AppWindow* window, const char* faceName);
    void DeleteFont();
    // printf-style; at most 255 characters are drawn at the raster position.
    void PrintText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The readout of player playerIndex's body, lines ended by '\n', in
    // English: what DrawReadout draws over its viewport (render/).
    std::string ReadoutText(int32_t playerIndex) const;
    // Both in player playerIndex's pass, after its objects and billboards:
    // the readout at the viewport's top left, the view under the camera.
    void DrawReadout(int32_t playerIndex);
    void DrawDebugView(int32_t playerIndex);
    // Gives back to the context every GL object the scene holds: its buffer
    // copies, texture names and font lists, and the light slots it lit. The
    // context they were made in must be current; the destructor has none to
    // call, so whoever ends a scene that drew (a reload, shut-down) calls this
    // first. Twice is harmless.
    void ReleaseGL();

    // Once per frame (physics/): gravity, collide-and-slide, group carry,
    // tracks, and every transform baked; afterwards every transform is identity.
    void PhysicsStep();
    // Moves object objectIndex's collision ellipsoid from start (its centre,
    // world) by motion (world) and returns where the centre may go.
    Vector3 MoveWithCollision(int32_t objectIndex, Vector3 start, Vector3 motion);
    // Collide-and-slide in scaled space: one step after another until the
    // collider is free, the rest of the motion is negligible or the step limit is reached.
    Vector3 SlideStep(int32_t objectIndex, Vector3 position, Vector3 velocity);
    // Before obstacle moverIndex bakes its transform about its centre vertex
    // (physics/): every collider it would run into, and every collider whose
    // last move stood on it, is moved along as far as the rest of the scene
    // lets it; a member of the mover's group that has followed the mover's
    // motion already is left where its group put it. When the mover may wait
    // and a collider cannot be moved clear of it (one in its way pushed, or
    // one standing on it carried, held by something else), nothing is moved
    // and the result is false.
    bool CarryBodies(int32_t moverIndex, bool moverMayWait);

    // Sweeps in a scene of many objects go through an index of the obstacles'
    // bounds (physics/); switched off, every sweep visits every obstacle. The
    // results are the same either way. The index follows every change the
    // physics step makes and checks every object at the start of each step;
    // code that changes an object's vertices, bounding radius, collider flag
    // or packet outside the step and then moves a collider before the next
    // step calls ObjectsChanged first.
    void SetSweepIndexEnabled(bool enabled);
    void ObjectsChanged();
    // The cells of a sweep index of the scene as it stands, for the first
    // collider's radii (physics/): the one in use when there is one, else
    // one made for the asking, as a scene of few objects sweeps without.
    // False, and no cells, when the scene has no collider.
    bool ListSweepCells(std::vector<SweepCell>& cells) const;

private:
    // LoadObjectAttributes for object objectIndex (stored under the name its
    // block is looked up by): the geometry loader, which has just stored the
    // object, hands in its index, so a file of many objects does not search
    // the object array once per object. The block comes from attributes when
    // it holds fileName (the loader reads each attribute file once), and
    // otherwise from a fresh stream on the file; the public readers pass null.
    // onlyOwnTexturesSinceFullSearch is false until a texture entry has
    // searched every record; from then on, until the caller clears it, only
    // the entries read through it may have written texture records, so later
    // entries search only those (one load of a scene file keeps it for all
    // blocks).
    bool LoadObjectAttributesAt(const char* fileName, int32_t objectIndex, const AttributeFileIndex* attributes,
                                bool& onlyOwnTexturesSinceFullSearch);
    // LoadGlobalAttributes, its block found the same way.
    bool LoadGlobalAttributesFrom(const char* fileName, const AttributeFileIndex* attributes,
                                  bool& onlyOwnTexturesSinceFullSearch);

    // Bakes object i's pending transform into the members of the group it
    // drives, about i's centre; each member keeps its own pending motion.
    void CarryGroup(int32_t i);
    // Sweeps object i's packet, as set up, against every obstacle but i and
    // sweepSkipObject; returns the object of the nearest contact, or -1.
    int32_t SweepScene(int32_t i);
    // Moves collider i from start by motion (world) for something carrying
    // it, ignoring the carrier; leaves its packet and body as they were.
    Vector3 MoveCarried(int32_t i, Vector3 start, Vector3 motion, int32_t carrier);
    // True if collider b, moving from its centre by relative (scaled) past
    // obstacle moverIndex as it stands, meets it: seen from the mover, that
    // is the mover's motion less the collider's.
    bool MeetsMover(int32_t b, int32_t moverIndex, Vector3 relative);
    // True if object b drives a group that lists object j.
    bool DrivesMember(int32_t b, int32_t j) const;

    // Notes, once per frame and object, which track it stepped and where that
    // track stood before, so that a step blocked by a collider can be taken back.
    void NoteTrackStep(int32_t i, int32_t track);

    // The sweep index serving these radii, built on first use; null when
    // switched off, for scenes of few objects, and for radii not served.
    SweepIndex* IndexFor(Vector3 radii);
    // Object j's vertices, bounds or flags changed: the index is told.
    void NoteMoved(int32_t j);
    void DropSweepIndex();

    // The physics trace at the start of a step, and of each slide step and
    // sweep (physics/Scene_trace.cpp); they write only physicsTrace.
    void TraceStepStart();
    void TraceSlide(int32_t objectIndex, const CollisionPacket& packet, bool limitHit);
    void TraceContact(int32_t objectIndex, const CollisionPacket& packet, Vector3 contact, Vector3 normal);
    void TraceSweep(int32_t objectIndex, const CollisionPacket& packet, const std::vector<int32_t>* candidates);

    // The two indexes are made by textures/ and physics/, which hand in how
    // they are released whenever they make one, so that the scene's own code
    // (the destructor) drops them without calling up into those folders. One
    // release a kind serves the process, so the scenes carry none.
    static std::atomic<void (*)(TextureNameIndex*)> releaseTextureNameIndex;
    static std::atomic<void (*)(SweepIndex*)> releaseSweepIndex;

    void DropTextureNameIndex();
    mutable TextureNameIndex* textureNameIndex = nullptr;  // made by the first search

    SweepIndex* sweepIndex = nullptr;
    bool sweepIndexEnabled = true;
    int32_t sweepSkipObject = -1;       // an obstacle sweeps leave out while it carries
    std::vector<int32_t> steppedTrack;  // per object: the track this frame stepped, -1 none
    std::vector<int32_t> stepBefore;    // per object: that track's current step before
    // Per object: the group parent whose motion it has just followed as a
    // member (pass 1's carry, pass 2's track step), -1 none; a collider moves
    // with its group or is carried, never both.
    std::vector<int32_t> movedWithGroup;
    int32_t carryDepth = 0;  // carries within carries: a carried body's group pushes on
    bool inPhysicsStep = false;
    std::vector<int32_t> stepColliders;  // this step's objects with a packet, ascending

    // Records each array has room for.
    int32_t objectRoom = 0;
    int32_t billboardRoom = 0;
    int32_t playerRoom = 0;
    int32_t groupRoom = 0;
    int32_t textureRoom = 0;
    int32_t lightRoom = 0;
};
