/*
 * Supplies the fixed pieces from which the geometry and attribute loaders build their log entries
 * and message boxes. The loaders join many of them to file names, object names or numbers, so the
 * colons, commas and spaces inside the literals are part of the joining. Some literals are split
 * because a hex escape takes in every hex digit that follows it; adjacent pieces are joined only
 * after the escapes have been read.
 */
#pragma once
// Texts of the scene loaders (geometry and attribute files), Windows-1250
// bytes kept in ASCII sources. Logged and shown byte for byte.

inline constexpr const char kTextFileMissing[] = "Tento soubor chyb\xed: ";
inline constexpr const char kTextLoadingScene[] = "Nahr\xe1v\xe1 se sc\xe9na: ";
// "nahr\xe1ha" is how the program has always spelled it; logs are compared.
inline constexpr const char kTextSceneLoaded[] = "Sc\xe9na nahr\xe1ha: ";
// LoadScene puts a number before each of the three suffixes, in the order objects, triangles,
// vertices, so the leading space and the comma have to stay in the text.
inline constexpr const char kTextObjectsSuffix[] = " Objekt\xf9, ";
inline constexpr const char kTextPolygonsSuffix[] = " Polygon\xf9, ";
inline constexpr const char kTextVerticesSuffix[] = " Vertex\xf9.";
// Logged when no attribute file name can be derived; the geometry still loads, without attributes.
inline constexpr const char kTextNoAttributeFileName[] =
    "N\xe1zev souboru sc\xe9ny neobsahuje \"bin\", atributy se nena\xe8tou: ";

inline constexpr const char kTextDamagedSceneFile[] = "Po\x9akozen\xfd soubor sc\xe9ny: ";
inline constexpr const char kTextDamagedObject[] = ", objekt ";
// Split before "cen": unsplit, the escape would run on as \xe1ce, which does not fit a char.
inline constexpr const char kTextTruncated[] =
    "soubor je zkr\xe1"
    "cen\xfd";
inline constexpr const char kTextNegative[] = "je z\xe1porn\xfd";
inline constexpr const char kTextOutOfRange[] = "mimo rozsah";
// Carries no spaces of its own, unlike the suffixes above.
inline constexpr const char kTextUpTo[] = "a\x9e";
inline constexpr const char kTextFewerTexTriangles[] =
    "m\xe9n\xec texturov\xfd"
    "ch troj\xfaheln\xedk\xf9 ne\x9e troj\xfaheln\xedk\xf9";
// The second split is needed because the "a" of "adnic" is a hex digit too.
inline constexpr const char kTextFewerTexCoords[] =
    "m\xe9n\xec texturov\xfd"
    "ch sou\xf8"
    "adnic ne\x9e vrchol\xf9";

// The file's fields, as the damage messages name them.
inline constexpr const char kFieldObjectCount[] =
    "po\xe8"
    "et objekt\xf9";
inline constexpr const char kFieldObjectHeader[] = "hlavi\xe8ka objektu";
inline constexpr const char kFieldVertexCount[] =
    "po\xe8"
    "et vrchol\xf9";
inline constexpr const char kFieldTriangleCount[] =
    "po\xe8"
    "et troj\xfaheln\xedk\xf9";
inline constexpr const char kFieldTexCoordCount[] =
    "po\xe8"
    "et texturov\xfd"
    "ch sou\xf8"
    "adnic";
inline constexpr const char kFieldTexTriangleCount[] =
    "po\xe8"
    "et texturov\xfd"
    "ch troj\xfaheln\xedk\xf9";
inline constexpr const char kFieldTrackCount[] =
    "po\xe8"
    "et pohybov\xfd"
    "ch drah";
inline constexpr const char kFieldVertices[] = "vrcholy";
inline constexpr const char kFieldTriangles[] = "troj\xfaheln\xedky";
inline constexpr const char kFieldTexCoords[] =
    "texturov\xe9 sou\xf8"
    "adnice";
inline constexpr const char kFieldTexTriangles[] = "texturov\xe9 troj\xfaheln\xedky";
inline constexpr const char kFieldColours[] = "barvy vrchol\xf9";
// Each track starts with its own step count, so a file holds one such field per track.
inline constexpr const char kFieldStepCount[] =
    "po\xe8"
    "et krok\xf9 dr\xe1hy";
inline constexpr const char kFieldSteps[] = "kroky dr\xe1hy";
inline constexpr const char kFieldTriangleVertex[] = "vrchol troj\xfaheln\xedku";
inline constexpr const char kFieldTexTriangleIndex[] =
    "texturov\xe1 sou\xf8"
    "adnice troj\xfaheln\xedku";
inline constexpr const char kFieldCentreVertex[] =
    "st\xf8"
    "edov\xfd vrchol";
inline constexpr const char kFieldScratchVertex[] = "pomocn\xfd vrchol";
inline constexpr const char kFieldXMarker[] = "zna\xe8ka osy x";
inline constexpr const char kFieldYMarker[] = "zna\xe8ka osy y";
inline constexpr const char kFieldZMarker[] = "zna\xe8ka osy z";

inline constexpr const char kTextNoAttributeFile[] = "Nebyl nalezen soubor s atributy: ";
// Completed with the attribute file's name, whereas the object text below is completed with the
// object's name.
inline constexpr const char kTextNoGlobalAttributes[] =
    "Tato sc\xe9na nem\xe1 \x9e\xe1"
    "dn\xe9 glob\xe1ln\xed atributy: ";
inline constexpr const char kTextNoObjectAttributes[] =
    "Tento objekt nem\xe1 \x9e\xe1"
    "dn\xe9 atributy: ";
// Followed by the name the entry asked for, not that of the record whose texture is shared.
inline constexpr const char kTextTextureRecycled[] = "Recyklace textury: ";
inline constexpr const char kTextGlobalTextureLoaded[] = "Nahr\xe1na glob\xe1ln\xed textura: ";
inline constexpr const char kTextTextureLoaded[] = "Nahr\xe1na textura: ";
inline constexpr const char kTextSpawnWithoutPlayerObject[] = "*PLAYERSPAWNPOINT: Je\x9at\xec neexistuje PlayerObject";
