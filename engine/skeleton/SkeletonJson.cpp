/*
 * Turns the JSON text of a skeleton into a SkeletonData. SkeletonJson parses the text and gives
 * the tree to a SkeletonJsonReader made for that one read, which takes bones, slots, skins, linked
 * meshes and animations in that order, since later sections look up earlier ones by name. Damage
 * is thrown as ReadError and ends as an error text with a null result. Features that are not
 * played and images without an atlas region are counted instead and end as warnings. Bone,
 * attachment and translation distances are multiplied by the scale as they are read; angles, scale
 * factors and weights are not.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/JsonValue.h"

namespace engine {
namespace {

// Numbers beyond this are taken as damage (and could not be held by a float).
constexpr double kMaxMagnitude = 1e30;
// Triangle indices are stored as uint16_t. With 65535 vertices the highest index is 65534, which
// still fits.
constexpr size_t kMaxMeshVertices = 65535;

// Carries the message of the first fault up to readSkeletonData. It does not derive from
// std::exception, so it needs a catch clause of its own there.
struct ReadError {
    std::string what;
};

// Never returns, so the code after a check can rely on it: toFloat calls number() right after its
// type test without an else.
[[noreturn]] void fail(const std::string& what) { throw ReadError{what}; }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// An explicit null in the file counts as a missing key, so both take the default.
bool isAbsent(const JsonValue* v) { return !v || v->isNull(); }

float toFloat(const JsonValue& v, const std::string& ctx) {
    if (!v.isNumber()) fail(ctx + " is a " + JsonValue::typeName(v.type()) + ", not a number");
    double d = v.number();
    // Tested on the double, before the cast, because a double beyond the range of a float must not
    // be narrowed.
    if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude) fail(ctx + " is out of range");
    return static_cast<float>(d);
}

float getFloat(const JsonValue& obj, const char* key, float def, const std::string& ctx) {
    const JsonValue* v = obj.find(key);
    if (isAbsent(v)) return def;
    return toFloat(*v, ctx + " " + key);
}

// Both bounds are inclusive. The range is tested while the value is still a double, so the final
// cast to long cannot overflow. 3.0 is accepted as 3, while 3.5 is refused and not rounded.
long toInteger(const JsonValue& v, long lo, long hi, const std::string& ctx) {
    if (!v.isNumber()) fail(ctx + " is a " + JsonValue::typeName(v.type()) + ", not a whole number");
    double d = v.number();
    if (!std::isfinite(d) || d != std::floor(d)) fail(ctx + " is not a whole number");
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
        fail(ctx + " (" + std::to_string(static_cast<long long>(d)) + ") is out of range");
    return static_cast<long>(d);
}

std::string getString(const JsonValue& obj, const char* key, const std::string& def, const std::string& ctx) {
    const JsonValue* v = obj.find(key);
    if (isAbsent(v)) return def;
    if (!v->isString()) fail(ctx + " " + key + " is a " + JsonValue::typeName(v->type()) + ", not a text");
    return v->string();
}

bool getBool(const JsonValue& obj, const char* key, bool def, const std::string& ctx) {
    const JsonValue* v = obj.find(key);
    if (isAbsent(v)) return def;
    if (!v->isBoolean()) fail(ctx + " " + key + " is a " + JsonValue::typeName(v->type()) + ", not true or false");
    return v->boolean();
}

// Hands its argument back so that the check can be wrapped around an access, as readBones does
// with each element. The message calls anything but Array an object, so t should be one of those
// two types.
const JsonValue& requireType(const JsonValue& v, JsonValue::Type t, const std::string& ctx) {
    if (v.type() != t)
        fail(ctx + " is a " + JsonValue::typeName(v.type()) + ", not an " + (t == JsonValue::Type::Array ? "array" : "object"));
    return v;
}

/// Optional member that must be of type t when present.
const JsonValue* optional(const JsonValue& obj, const char* key, JsonValue::Type t, const std::string& ctx) {
    const JsonValue* v = obj.find(key);
    if (isAbsent(v)) return nullptr;
    requireType(*v, t, ctx + " " + key);
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six digits leave alpha at its initial 1. "ff8000" gives 255/255 = 1, 128/255 = about 0.502 and
// 0, with alpha 1; "ff800080" also sets alpha to about 0.502. Digits may be in either case.
Color4F parseColor(const std::string& s, const std::string& ctx) {
    if (s.size() != 8 && s.size() != 6) fail(ctx + " " + quoted(s) + " is not RRGGBBAA");
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexDigit(s[i * 2]), lo = hexDigit(s[i * 2 + 1]);
        if (hi < 0 || lo < 0) fail(ctx + " " + quoted(s) + " is not RRGGBBAA");
        c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return {c[0], c[1], c[2], c[3]};
}

Color4F getColor(const JsonValue& obj, const char* key, const std::string& ctx) {
    std::string s = getString(obj, key, "", ctx);
    // A missing, null or empty colour is white, so only a text that is present and not empty has
    // to be well formed.
    if (s.empty()) return Color4F::WHITE;
    return parseColor(s, ctx + " " + key);
}

// The caller has already checked that arr is an array. The result has one float per element in the
// same order, which readMeshGeometry relies on when it uses one position for both.
std::vector<float> floatArray(const JsonValue& arr, const std::string& ctx) {
    std::vector<float> out;
    out.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i) out.push_back(toFloat(arr.at(i), ctx + "[" + std::to_string(i) + "]"));
    return out;
}

}  // namespace

// Holds the state of a single read. The skip counts and missing keys are not cleared between
// reads, so each text needs a new reader. A throw leaves the SkeletonData partly filled, and the
// caller then has to discard it.
class SkeletonJsonReader {
public:
    SkeletonJsonReader(AttachmentLoader* loader, float scale, std::vector<std::string>& warnings)
        : _loader(loader), _scale(scale), _warnings(warnings) {}

    SkeletonData* read(const JsonValue& root, SkeletonData* data) {
        _data = data;
        requireType(root, JsonValue::Type::Object, "the file");
        if (const JsonValue* sk = optional(root, "skeleton", JsonValue::Type::Object, "the file")) {
            data->_version = getString(*sk, "spine", "", "skeleton");
            data->_width = getFloat(*sk, "width", 0, "skeleton");
            data->_height = getFloat(*sk, "height", 0, "skeleton");
        }
        readBones(root);
        readSlots(root);
        // Constraints are only counted, one for each array element, and none are kept. An empty
        // array adds no entry, so it causes no warning.
        for (const char* key : {"ik", "transform", "path"}) {
            if (const JsonValue* c = optional(root, key, JsonValue::Type::Array, ""))
                if (c->size()) _skipped[std::string(key) + " constraints"] += c->size();
        }
        readSkins(root);
        // Has to wait until all skins are read, because a linked mesh may name a parent that
        // stands later in the file or in a later skin.
        resolveLinkedMeshes();
        readAnimations(root);
        // Comes last, since the steps before it still add to the counts it reports.
        summarize();
        return data;
    }

private:
    // --- bones and slots -------------------------------------------------------------------

    void readBones(const JsonValue& root) {
        const JsonValue* bones = optional(root, "bones", JsonValue::Type::Array, "");
        if (!bones) return;
        auto& out = _data->_bones;
        out.reserve(bones->size());
        for (size_t i = 0; i < bones->size(); ++i) {
            std::string ctx = "bone " + std::to_string(i);
            const JsonValue& b = requireType(bones->at(i), JsonValue::Type::Object, ctx);
            BoneData bd;
            bd.index = static_cast<int>(i);
            bd.name = getString(b, "name", "", ctx);
            if (bd.name.empty()) fail(ctx + " has no name");
            ctx = "bone " + quoted(bd.name);
            std::string parent = getString(b, "parent", "", ctx);
            if (!parent.empty()) {
                // Searches only the bones already stored, as this one is appended at the end of
                // the loop body. A bone therefore cannot be its own parent or name a later one,
                // which keeps parent below index. For "root" followed by "arm" with parent "root",
                // arm gets index 1 and parent 0.
                bd.parent = _data->findBoneIndex(parent);
                if (bd.parent < 0) fail(ctx + ": parent " + quoted(parent) + " is not defined before it");
            }
            bd.length = getFloat(b, "length", 0, ctx) * _scale;
            bd.x = getFloat(b, "x", 0, ctx) * _scale;
            bd.y = getFloat(b, "y", 0, ctx) * _scale;
            bd.rotation = getFloat(b, "rotation", 0, ctx);
            bd.scaleX = getFloat(b, "scaleX", 1, ctx);
            bd.scaleY = getFloat(b, "scaleY", 1, ctx);
            bd.shearX = getFloat(b, "shearX", 0, ctx);
            bd.shearY = getFloat(b, "shearY", 0, ctx);
            std::string mode = getString(b, "transform", "normal", ctx);
            // Modes that are known but not supported keep the default Normal and are counted. A
            // mode outside this list is taken as damage and ends the read.
            if (mode == "normal") bd.transformMode = TransformMode::Normal;
            else if (mode == "onlyTranslation") bd.transformMode = TransformMode::OnlyTranslation;
            else if (mode == "noRotationOrReflection" || mode == "noScale" || mode == "noScaleOrReflection")
                ++_skipped["bone transform modes (drawn as normal)"];
            else fail(ctx + ": unknown transform " + quoted(mode));
            // The two flags share one condition, so a bone that has both switched off is counted
            // once.
            if (!getBool(b, "inheritRotation", true, ctx) || !getBool(b, "inheritScale", true, ctx))
                ++_skipped["bone inherit flags (drawn as inherited)"];
            out.push_back(std::move(bd));
        }
    }

    void readSlots(const JsonValue& root) {
        const JsonValue* slots = optional(root, "slots", JsonValue::Type::Array, "");
        if (!slots) return;
        auto& out = _data->_slots;
        out.reserve(slots->size());
        for (size_t i = 0; i < slots->size(); ++i) {
            std::string ctx = "slot " + std::to_string(i);
            const JsonValue& s = requireType(slots->at(i), JsonValue::Type::Object, ctx);
            SlotData sd;
            sd.index = static_cast<int>(i);
            sd.name = getString(s, "name", "", ctx);
            if (sd.name.empty()) fail(ctx + " has no name");
            ctx = "slot " + quoted(sd.name);
            std::string bone = getString(s, "bone", "", ctx);
            // A slot without a bone looks up the empty name. readBones refuses unnamed bones, so
            // that gives -1 and the slot is refused too.
            sd.bone = _data->findBoneIndex(bone);
            if (sd.bone < 0) fail(ctx + ": bone " + quoted(bone) + " is not defined");
            sd.color = getColor(s, "color", ctx);
            sd.attachmentName = getString(s, "attachment", "", ctx);
            std::string blend = getString(s, "blend", "normal", ctx);
            if (blend == "normal") sd.blend = BlendMode::Normal;
            else if (blend == "additive") sd.blend = BlendMode::Additive;
            else if (blend == "multiply") sd.blend = BlendMode::Multiply;
            else if (blend == "screen") sd.blend = BlendMode::Screen;
            else fail(ctx + ": unknown blend " + quoted(blend));
            // Only the presence of a dark colour is noted; its value is neither parsed nor
            // checked.
            if (!isAbsent(s.find("dark"))) ++_skipped["slot dark colours"];
            out.push_back(std::move(sd));
        }
    }

    // --- skins and attachments ---------------------------------------------------------------

    void readSkins(const JsonValue& root) {
        // Two layouts are accepted: an object that maps skin names to their slots, and an array of
        // objects that carry "name" and "attachments". Both end in readSkin, which sees the same
        // slot map either way.
        const JsonValue* skins = root.find("skins");
        if (isAbsent(skins)) return;
        if (skins->isObject()) {
            for (size_t i = 0; i < skins->size(); ++i) readSkin(skins->keyAt(i), skins->at(i));
        } else if (skins->isArray()) {
            for (size_t i = 0; i < skins->size(); ++i) {
                std::string ctx = "skin " + std::to_string(i);
                const JsonValue& s = requireType(skins->at(i), JsonValue::Type::Object, ctx);
                std::string name = getString(s, "name", "", ctx);
                if (name.empty()) fail(ctx + " has no name");
                // Counts non-empty lists, not their elements: a skin that lists five bones adds 1
                // to "skin bones lists".
                for (const char* key : {"bones", "ik", "transform", "path"}) {
                    if (const JsonValue* c = optional(s, key, JsonValue::Type::Array, "skin " + quoted(name)))
                        if (c->size()) _skipped[std::string("skin ") + key + " lists"] += 1;
                }
                const JsonValue* atts = s.find("attachments");
                if (isAbsent(atts)) {
                    // A skin without attachments is still added, so findSkin can tell an empty
                    // skin from an undefined one.
                    addSkin(name);
                    continue;
                }
                readSkin(name, *atts);
            }
        } else {
            fail(std::string("skins is a ") + JsonValue::typeName(skins->type()) + ", not an object or array");
        }
    }

    Skin* addSkin(const std::string& name) {
        auto skin = std::make_unique<Skin>(name);
        // The pointer stays good when _skins grows, because the vector moves its unique_ptrs and
        // not the skins they own. With several skins named "default", the first becomes the
        // default skin.
        Skin* s = skin.get();
        _data->_skins.push_back(std::move(skin));
        if (name == "default" && !_data->_defaultSkin) _data->_defaultSkin = s;
        return s;
    }

    void readSkin(const std::string& name, const JsonValue& slots) {
        std::string ctx = "skin " + quoted(name);
        requireType(slots, JsonValue::Type::Object, ctx);
        // The skin joins _data before its attachments are read, and each attachment is then added
        // to it in file order. A failure halfway leaves it incomplete, which does no harm because
        // the whole SkeletonData is dropped.
        Skin* skin = addSkin(name);
        for (size_t i = 0; i < slots.size(); ++i) {
            const std::string& slotName = slots.keyAt(i);
            int slot = _data->findSlotIndex(slotName);
            if (slot < 0) fail(ctx + ": slot " + quoted(slotName) + " is not defined");
            const JsonValue& atts = requireType(slots.at(i), JsonValue::Type::Object, ctx + " slot " + quoted(slotName));
            for (size_t k = 0; k < atts.size(); ++k) {
                const std::string& key = atts.keyAt(k);
                auto a = readAttachment(*skin, slot, key, atts.at(k),
                                        ctx + " slot " + quoted(slotName) + " attachment " + quoted(key));
                // Null means that the attachment was left out and already recorded for the
                // warnings.
                if (a) skin->addAttachment(slot, key, std::move(a));
            }
        }
    }

    // Keeps two records of the same gap. The path is for the warning text, while the skin, slot
    // and key let resolveLinkedMeshes recognise a parent that was left out, and not report it as
    // undefined.
    void noRegion(const Skin& skin, int slot, const std::string& key, const std::string& path) {
        _missingRegions.push_back(path);
        _missingKeys.insert({skin.getName(), slot, key});
    }

    std::unique_ptr<Attachment> readAttachment(const Skin& skin, int slot, const std::string& key, const JsonValue& v,
                                               const std::string& ctx) {
        requireType(v, JsonValue::Type::Object, ctx);
        std::string type = getString(v, "type", "region", ctx);
        // Each name falls back on the one before it. Key "head" alone gives name and path "head";
        // key "head" with name "red/head" gives path "red/head" unless the file sets a path as
        // well.
        std::string name = getString(v, "name", key, ctx);
        std::string path = getString(v, "path", name, ctx);
        if (type == "region") {
            // All values are read before the loader is asked, so a damaged attachment fails the
            // read even when the atlas has no region for it. The defaults of 32 for width and
            // height are scaled like values from the file.
            float x = getFloat(v, "x", 0, ctx) * _scale, y = getFloat(v, "y", 0, ctx) * _scale;
            float sx = getFloat(v, "scaleX", 1, ctx), sy = getFloat(v, "scaleY", 1, ctx);
            float rot = getFloat(v, "rotation", 0, ctx);
            float w = getFloat(v, "width", 32, ctx) * _scale, h = getFloat(v, "height", 32, ctx) * _scale;
            Color4F color = getColor(v, "color", ctx);
            auto a = _loader->newRegionAttachment(skin.getName(), name, path);
            if (!a) {
                noRegion(skin, slot, key, path);
                return nullptr;
            }
            a->x = x; a->y = y; a->scaleX = sx; a->scaleY = sy; a->rotation = rot;
            a->width = w; a->height = h; a->color = color;
            a->updateOffset();
            a->updateUVs();
            return a;
        }
        if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
            // The geometry goes into a temporary first, so a broken mesh is reported whether or
            // not its region exists. Afterwards the arrays are moved into the loader's mesh, which
            // saves copying them.
            MeshAttachment geometry("");
            readMeshGeometry(v, geometry, ctx);
            Color4F color = getColor(v, "color", ctx);
            auto a = _loader->newMeshAttachment(skin.getName(), name, path);
            if (!a) {
                noRegion(skin, slot, key, path);
                return nullptr;
            }
            a->regionUVs = std::move(geometry.regionUVs);
            a->triangles = std::move(geometry.triangles);
            a->vertices = std::move(geometry.vertices);
            a->bones = std::move(geometry.bones);
            a->hullLength = geometry.hullLength;
            a->width = geometry.width;
            a->height = geometry.height;
            a->color = color;
            a->updateUVs();
            return a;
        }
        if (type == "linkedmesh") {
            std::string parent = getString(v, "parent", "", ctx);
            if (parent.empty()) fail(ctx + ": linked mesh without a parent");
            std::string parentSkin = getString(v, "skin", "default", ctx);
            Color4F color = getColor(v, "color", ctx);
            float w = getFloat(v, "width", 0, ctx) * _scale, h = getFloat(v, "height", 0, ctx) * _scale;
            // The value is dropped; the call only refuses a "deform" that is neither true nor
            // false.
            getBool(v, "deform", true, ctx);
            auto a = _loader->newMeshAttachment(skin.getName(), name, path);
            if (!a) {
                noRegion(skin, slot, key, path);
                return nullptr;
            }
            a->color = color;
            a->width = w;
            a->height = h;
            // The mesh has its colour and size but no geometry from the file yet. This record lets
            // resolveLinkedMeshes fill it in later, and ctx is kept so that an error found then
            // still names the right attachment.
            _linked.push_back({a.get(), skin.getName(), slot, key, parentSkin, parent, ctx});
            return a;
        }
        // These types are known but not read. An unknown type is also only counted, unlike an
        // unknown blend or timeline name, which ends the read.
        if (type == "boundingbox" || type == "path" || type == "point" || type == "clipping") {
            ++_skipped[type + " attachments"];
            return nullptr;
        }
        ++_skipped["attachments of unknown type " + quoted(type)];
        return nullptr;
    }

    // Fills m with the coordinates, triangles, weights and size of a mesh, and throws on the first
    // inconsistency. The uvs come first because they fix the vertex count against which the
    // triangles, vertices and hull are checked. Colour and updateUVs are left to the caller.
    void readMeshGeometry(const JsonValue& v, MeshAttachment& m, const std::string& ctx) {
        const JsonValue* uvs = v.find("uvs");
        if (isAbsent(uvs)) fail(ctx + ": mesh without uvs");
        requireType(*uvs, JsonValue::Type::Array, ctx + " uvs");
        // Refusing an empty list makes count at least 1, so the highest triangle index allowed
        // below, count - 1, is never negative.
        if (uvs->size() == 0 || uvs->size() % 2) fail(ctx + ": uvs must hold pairs");
        size_t count = uvs->size() / 2;
        if (count > kMaxMeshVertices) fail(ctx + ": more than 65535 vertices");
        m.regionUVs = floatArray(*uvs, ctx + " uvs");

        const JsonValue* tris = v.find("triangles");
        if (isAbsent(tris)) fail(ctx + ": mesh without triangles");
        requireType(*tris, JsonValue::Type::Array, ctx + " triangles");
        if (tris->size() % 3) fail(ctx + ": triangles must hold index triples");
        m.triangles.reserve(tris->size());
        // Each index is checked against the vertex count, so no stored triangle points past the
        // end of the uvs. An empty triangle list is accepted.
        for (size_t i = 0; i < tris->size(); ++i)
            m.triangles.push_back(static_cast<uint16_t>(
                toInteger(tris->at(i), 0, static_cast<long>(count) - 1, ctx + " triangles[" + std::to_string(i) + "]")));

        const JsonValue* verts = v.find("vertices");
        if (isAbsent(verts)) fail(ctx + ": mesh without vertices");
        requireType(*verts, JsonValue::Type::Array, ctx + " vertices");
        std::vector<float> raw = floatArray(*verts, ctx + " vertices");
        // The length tells the two layouts apart. Four vertices have 8 uv numbers; 8 vertex
        // numbers are then plain x, y pairs, while four vertices bound to one bone each take 4 *
        // (1 + 4) = 20 numbers.
        if (raw.size() == uvs->size()) {
            for (float& f : raw) f *= _scale;
            m.vertices = std::move(raw);
        } else {
            // weighted: per vertex a bone count, then (bone, x, y, weight) for each of its bones
            size_t pos = 0;
            // For one vertex at scale 2, the numbers 2, 0, 10, 0, 0.5, 1, -5, 0, 0.5 mean two
            // bones. They give bones 2, 0, 1 and vertices 20, 0, 0.5, -10, 0, 0.5, and pos ends at
            // 9. So bones holds counts mixed with indices, and vertices holds three floats for
            // each bone of each vertex.
            long boneCount = static_cast<long>(_data->_bones.size());
            for (size_t i = 0; i < count; ++i) {
                std::string vctx = ctx + " vertex " + std::to_string(i);
                if (pos >= raw.size()) fail(vctx + ": vertices end early");
                // Taken from the JSON value and not from raw, so that toInteger can refuse
                // fractions and report the exact number. pos fits both arrays because they have
                // the same length. A count of 0 is allowed.
                long n = toInteger(verts->at(pos++), 0, boneCount, vctx + " bone count");
                m.bones.push_back(static_cast<int>(n));
                for (long k = 0; k < n; ++k) {
                    // Makes sure that a whole group of four is left before any of it is read.
                    if (pos + 4 > raw.size()) fail(vctx + ": vertices end early");
                    long bone = toInteger(verts->at(pos), 0, boneCount - 1, vctx + " bone");
                    m.bones.push_back(static_cast<int>(bone));
                    m.vertices.push_back(raw[pos + 1] * _scale);
                    m.vertices.push_back(raw[pos + 2] * _scale);
                    // The weight is a share and not a distance, so it is not scaled.
                    m.vertices.push_back(raw[pos + 3]);
                    pos += 4;
                }
            }
            // Numbers left over mean that the bone counts and the uvs disagree about the number of
            // vertices.
            if (pos != raw.size()) fail(ctx + ": vertices do not match the uvs");
        }
        const JsonValue* hull = v.find("hull");
        // The file counts hull vertices, while hullLength counts coordinates: a hull of 4 becomes
        // 8. A missing hull gives 0.
        m.hullLength = isAbsent(hull) ? 0 : static_cast<int>(toInteger(*hull, 0, static_cast<long>(count), ctx + " hull")) * 2;
        m.width = getFloat(v, "width", 0, ctx) * _scale;
        m.height = getFloat(v, "height", 0, ctx) * _scale;
    }

    // Copies geometry into linked meshes in repeated passes, because a parent may be a linked mesh
    // that is still waiting. If C links to B, B links to the plain mesh A, and C is listed first,
    // the first pass skips C and fills B from A, and the second fills C from B. A pass that
    // removes no entry ends the loop.
    void resolveLinkedMeshes() {
        std::vector<LinkedMesh> pending = std::move(_linked);
        // Holds the meshes of the entries still in pending. The two must shrink together: a mesh
        // left in here by mistake would keep its children waiting and be reported as a loop.
        std::set<const MeshAttachment*> unresolved;
        for (auto& l : pending) unresolved.insert(l.mesh);
        bool progress = true;
        while (!pending.empty() && progress) {
            progress = false;
            for (size_t i = 0; i < pending.size();) {
                LinkedMesh& l = pending[i];
                Skin* skin = _data->findSkin(l.parentSkin);
                if (!skin) fail(l.ctx + ": skin " + quoted(l.parentSkin) + " is not defined");
                // Has to come before the lookup in the skin. A parent that was left out is not
                // stored there, so the lookup would take a mere missing region for damage and fail
                // the whole read.
                if (_missingKeys.count({l.parentSkin, l.slot, l.parent})) {
                    // its parent was left out for want of a region: leave this one out too
                    dropAttachment(l);
                    unresolved.erase(l.mesh);
                    // The next entry moves into position i, so i is not advanced. l refers to that
                    // position as well and no longer means this mesh after the erase.
                    pending.erase(pending.begin() + static_cast<long>(i));
                    progress = true;
                    continue;
                }
                Attachment* p = skin->getAttachment(l.slot, l.parent);
                if (!p || p->getType() != AttachmentType::Mesh)
                    fail(l.ctx + ": parent mesh " + quoted(l.parent) + " is not defined");
                auto* parent = static_cast<MeshAttachment*>(p);
                // The parent is itself a linked mesh without geometry, so copying now would give
                // empty arrays. This entry waits for a later step.
                if (unresolved.count(parent)) {
                    ++i;
                    continue;
                }
                // The arrays are copied, so parent and child each own theirs. Colour, width and
                // height stay as the child's own entry set them. updateUVs runs after the copy
                // because the child had no regionUVs before it.
                l.mesh->regionUVs = parent->regionUVs;
                l.mesh->triangles = parent->triangles;
                l.mesh->vertices = parent->vertices;
                l.mesh->bones = parent->bones;
                l.mesh->hullLength = parent->hullLength;
                l.mesh->updateUVs();
                unresolved.erase(l.mesh);
                pending.erase(pending.begin() + static_cast<long>(i));
                progress = true;
            }
        }
        // Entries are left only when each of them waits for another, as when A names B and B names
        // A, or a mesh names itself.
        if (!pending.empty()) fail(pending.front().ctx + ": linked meshes form a loop");
    }

    // A linked mesh waiting for its geometry. skin, slot and key say where the mesh itself is
    // stored, while parentSkin and parent say where to copy from. The parent is looked up in the
    // same slot, so one slot serves both. The mesh pointer does not own.
    struct LinkedMesh {
        MeshAttachment* mesh;
        std::string skin;
        int slot;
        std::string key;
        std::string parentSkin;
        std::string parent;
        std::string ctx;
    };

    // Recording the key passes the gap down the chain: a mesh linked to this one now finds its
    // parent among the missing keys and is dropped in turn.
    void dropAttachment(const LinkedMesh& l) {
        if (Skin* skin = _data->findSkin(l.skin)) skin->removeAttachment(l.mesh);
        _missingKeys.insert({l.skin, l.slot, l.key});
    }

    // --- animations -------------------------------------------------------------------------

    void readAnimations(const JsonValue& root) {
        const JsonValue* anims = optional(root, "animations", JsonValue::Type::Object, "");
        if (!anims) return;
        for (size_t i = 0; i < anims->size(); ++i) readAnimation(anims->keyAt(i), anims->at(i));
    }

    /// Times of the keys of one timeline: present, at least 0, never going back.
    std::vector<float> keyTimes(const JsonValue& keys, const std::string& ctx) {
        std::vector<float> times;
        times.reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string kctx = ctx + " key " + std::to_string(i);
            const JsonValue& k = requireType(keys.at(i), JsonValue::Type::Object, kctx);
            // A missing time counts as 0, so it normally belongs to the first key: times 0, 0.5
            // and then none are refused as going back. Equal times pass, so 0, 0.5, 0.5 is
            // accepted.
            float t = getFloat(k, "time", 0, kctx);
            if (t < 0) fail(kctx + " has a negative time");
            if (!times.empty() && t < times.back()) fail(kctx + " is earlier than the key before it");
            times.push_back(t);
        }
        return times;
    }

    // Accepts three notations: the words "stepped" and "linear", an array of four numbers, or a
    // single number with the other three in "c2", "c3" and "c4" of the same key. Without a curve
    // the frame keeps what the Curves object started with.
    void readCurve(const JsonValue& key, Curves& curves, size_t frame, const std::string& ctx) {
        const JsonValue* c = key.find("curve");
        if (isAbsent(c)) return;
        if (c->isString()) {
            if (c->string() == "stepped") curves.setStepped(frame);
            else if (c->string() == "linear") curves.setLinear(frame);
            else fail(ctx + " curve " + quoted(c->string()) + " is unknown");
        } else if (c->isArray()) {
            if (c->size() != 4) fail(ctx + " curve must hold four numbers");
            auto b = floatArray(*c, ctx + " curve");
            curves.setBezier(frame, b[0], b[1], b[2], b[3]);
        } else if (c->isNumber()) {
            float cx1 = toFloat(*c, ctx + " curve");
            // The defaults let a file leave numbers out: a key with only "curve": 0.25 gives 0.25,
            // 0, 1, 1.
            curves.setBezier(frame, cx1, getFloat(key, "c2", 0, ctx), getFloat(key, "c3", 1, ctx),
                             getFloat(key, "c4", 1, ctx));
        } else {
            fail(ctx + " curve is a " + JsonValue::typeName(c->type()));
        }
    }

    // Builds the timelines of one animation, and along the way takes the latest key time of all of
    // them as its duration. Bones and slots are resolved to indices here, so the timelines carry
    // no names of them. The animation is stored only after every section has been read.
    void readAnimation(const std::string& name, const JsonValue& anim) {
        std::string ctx = "animation " + quoted(name);
        requireType(anim, JsonValue::Type::Object, ctx);
        std::vector<std::unique_ptr<Timeline>> timelines;
        float duration = 0;

        if (const JsonValue* bones = optional(anim, "bones", JsonValue::Type::Object, ctx)) {
            for (size_t b = 0; b < bones->size(); ++b) {
                const std::string& boneName = bones->keyAt(b);
                std::string bctx = ctx + " bone " + quoted(boneName);
                int bone = _data->findBoneIndex(boneName);
                if (bone < 0) fail(bctx + " is not defined");
                const JsonValue& tls = requireType(bones->at(b), JsonValue::Type::Object, bctx);
                for (size_t t = 0; t < tls.size(); ++t) {
                    const std::string& tlName = tls.keyAt(t);
                    std::string tctx = bctx + " " + tlName;
                    const JsonValue& keys = requireType(tls.at(t), JsonValue::Type::Array, tctx);
                    std::vector<float> times = keyTimes(keys, tctx);
                    // A timeline without keys is left out. The code below needs at least one key,
                    // since it calls times.back().
                    if (times.empty()) continue;
                    std::unique_ptr<Timeline> tl;
                    if (tlName == "rotate") {
                        auto r = std::make_unique<RotateTimeline>(bone, times.size());
                        for (size_t i = 0; i < times.size(); ++i) {
                            const JsonValue& k = keys.at(i);
                            std::string kctx = tctx + " key " + std::to_string(i);
                            // The rotation may be stored under either name. "angle" wins when both
                            // are present, and when neither is, the key reads as 0.
                            const char* field = isAbsent(k.find("angle")) && !isAbsent(k.find("value")) ? "value" : "angle";
                            r->setFrame(i, times[i], getFloat(k, field, 0, kctx));
                            readCurve(k, r->getCurves(), i, kctx);
                        }
                        tl = std::move(r);
                    } else if (tlName == "translate" || tlName == "scale" || tlName == "shear") {
                        auto prop = tlName == "translate" ? BoneVectorTimeline::Property::Translate
                                    : tlName == "scale"   ? BoneVectorTimeline::Property::Scale
                                                          : BoneVectorTimeline::Property::Shear;
                        // A missing x or y means no change, which is 1 for a scale and 0 for a
                        // translation or shear.
                        float def = prop == BoneVectorTimeline::Property::Scale ? 1.f : 0.f;
                        // Only translations are distances. At a reading scale of 0.5 a translate
                        // key of x 100 is stored as 50, while a scale key of 1 stays 1.
                        float k = prop == BoneVectorTimeline::Property::Translate ? _scale : 1.f;
                        auto v = std::make_unique<BoneVectorTimeline>(prop, bone, times.size());
                        for (size_t i = 0; i < times.size(); ++i) {
                            const JsonValue& key = keys.at(i);
                            std::string kctx = tctx + " key " + std::to_string(i);
                            v->setFrame(i, times[i], getFloat(key, "x", def, kctx) * k, getFloat(key, "y", def, kctx) * k);
                            readCurve(key, v->getCurves(), i, kctx);
                        }
                        tl = std::move(v);
                    } else {
                        fail(tctx + ": unknown bone timeline");
                    }
                    // keyTimes has made sure that the times do not go back, so the last one is the
                    // greatest.
                    duration = std::max(duration, times.back());
                    timelines.push_back(std::move(tl));
                }
            }
        }

        if (const JsonValue* slots = optional(anim, "slots", JsonValue::Type::Object, ctx)) {
            for (size_t s = 0; s < slots->size(); ++s) {
                const std::string& slotName = slots->keyAt(s);
                std::string sctx = ctx + " slot " + quoted(slotName);
                int slot = _data->findSlotIndex(slotName);
                if (slot < 0) fail(sctx + " is not defined");
                const JsonValue& tls = requireType(slots->at(s), JsonValue::Type::Object, sctx);
                for (size_t t = 0; t < tls.size(); ++t) {
                    const std::string& tlName = tls.keyAt(t);
                    std::string tctx = sctx + " " + tlName;
                    const JsonValue& keys = requireType(tls.at(t), JsonValue::Type::Array, tctx);
                    std::vector<float> times = keyTimes(keys, tctx);
                    if (times.empty()) continue;
                    // Stands before the choice by name, so a two-colour timeline that is skipped
                    // below still counts towards the duration.
                    duration = std::max(duration, times.back());
                    if (tlName == "attachment") {
                        auto a = std::make_unique<AttachmentTimeline>(slot, times.size());
                        for (size_t i = 0; i < times.size(); ++i) {
                            const JsonValue* n = keys.at(i).find("name");
                            std::string kctx = tctx + " key " + std::to_string(i);
                            // An absent or null name is stored as nullopt, which keeps "no
                            // attachment" apart from any text, even an empty one.
                            if (isAbsent(n)) a->setFrame(i, times[i], std::nullopt);
                            else if (n->isString()) a->setFrame(i, times[i], n->string());
                            else fail(kctx + " name is a " + JsonValue::typeName(n->type()) + ", not a text");
                        }
                        timelines.push_back(std::move(a));
                    } else if (tlName == "color") {
                        auto c = std::make_unique<ColorTimeline>(slot, times.size());
                        for (size_t i = 0; i < times.size(); ++i) {
                            const JsonValue& k = keys.at(i);
                            std::string kctx = tctx + " key " + std::to_string(i);
                            // A key without a colour is read as opaque white.
                            Color4F col = getColor(k, "color", kctx);
                            c->setFrame(i, times[i], col.r, col.g, col.b, col.a);
                            readCurve(k, c->getCurves(), i, kctx);
                        }
                        timelines.push_back(std::move(c));
                    } else if (tlName == "twoColor") {
                        ++_skipped["two-colour timelines"];
                    } else {
                        fail(tctx + ": unknown slot timeline");
                    }
                }
            }
        }

        // timelines this runtime does not play; their keys still set the duration
        static const char* const skippedSections[] = {"ik", "transform", "paths", "path", "deform",
                                                      "drawOrder", "draworder", "events"};
        // Each section adds at most 1 per animation, however many timelines it holds, so the
        // warning tells how many animations use it. The two spellings of the draw order share one
        // count.
        for (const char* section : skippedSections) {
            const JsonValue* v = anim.find(section);
            if (isAbsent(v)) continue;
            float last = 0;
            size_t keys = 0;
            scanKeys(*v, ctx + " " + section, last, keys, 0);
            if (keys) {
                duration = std::max(duration, last);
                std::string what = section;
                if (what == "draworder") what = "drawOrder";
                ++_skipped[what + " timelines"];
            }
        }

        _data->_animations.push_back(std::make_unique<SkeletonAnimation>(name, std::move(timelines), duration));
    }

    /// Walks a section of timelines this runtime skips and finds its last key time.
    void scanKeys(const JsonValue& v, const std::string& ctx, float& last, size_t& keys, int depth) {
        // Bounds the recursion on deeply nested input; whatever lies deeper than 6 is passed over
        // without an error. An array of keys inside three nested objects is reached at depth 3.
        if (depth > 6) return;
        if (v.isArray()) {
            // An array in which every element is an object is taken as a list of keys, and an
            // empty one as a list with no keys. The contents of a key are not walked, only its
            // time is read.
            bool allKeys = true;
            for (size_t i = 0; i < v.size(); ++i)
                if (!v.at(i).isObject()) allKeys = false;
            if (allKeys) {
                std::vector<float> times = keyTimes(v, ctx);
                keys += times.size();
                // last and keys are shared by the whole recursion, so they gather the latest time
                // and the total count over all branches of the section.
                if (!times.empty()) last = std::max(last, times.back());
                return;
            }
            fail(ctx + " holds something that is not a key");
        }
        if (v.isObject()) {
            // Each level adds its key to ctx, so an error names the full way down to the faulty
            // timeline.
            for (size_t i = 0; i < v.size(); ++i) scanKeys(v.at(i), ctx + " " + quoted(v.keyAt(i)), last, keys, depth + 1);
            return;
        }
        fail(ctx + " is a " + JsonValue::typeName(v.type()));
    }

    void summarize() {
        // The map is sorted by text, so the warnings come in the same order on each read, whatever
        // the order in the file.
        for (auto& [what, n] : _skipped) _warnings.push_back(std::to_string(n) + " " + what);
        if (!_missingRegions.empty()) {
            std::string s = "no atlas region for:";
            size_t shown = 0;
            for (auto& r : _missingRegions) {
                // Lists at most ten paths. With 13 missing, the text ends in "and 3 more". A path
                // needed by several attachments appears once for each of them.
                if (shown == 10) {
                    s += " and " + std::to_string(_missingRegions.size() - shown) + " more";
                    break;
                }
                s += (shown ? ", " : " ") + r;
                ++shown;
            }
            _warnings.push_back(s);
        }
    }

    AttachmentLoader* _loader;
    float _scale;
    // Refers to the list of the calling SkeletonJson, so the warnings outlive the reader.
    std::vector<std::string>& _warnings;
    SkeletonData* _data = nullptr;
    // Maps a description to how often it was skipped; summarize turns each entry into one warning,
    // such as "3 path attachments".
    std::map<std::string, size_t> _skipped;
    std::vector<std::string> _missingRegions;
    // Skin name, slot index and attachment key of what was left out for want of a region,
    // including linked meshes dropped because of their parent.
    std::set<std::tuple<std::string, int, std::string>> _missingKeys;
    std::vector<LinkedMesh> _linked;
};

SkeletonJson::SkeletonJson(AttachmentLoader* loader) : _loader(loader) {}

SkeletonJson::SkeletonJson(Atlas* atlas) : _loader(AtlasAttachmentLoader::create(atlas)) {}

SkeletonJson& SkeletonJson::setScale(float scale) {
    // Zero and negative scales pass. With the limit of 1e6, even the largest accepted number stays
    // within a float: 1e30 * 1e6 = 1e36. An unusable scale sets 1 and does not keep the earlier
    // scale.
    if (std::isfinite(scale) && std::fabs(scale) <= 1e6f) {
        _scale = scale;
    } else {
        logOnce("SkeletonJson:scale", "SkeletonJson: scale %g is not usable, reading at scale 1",
                static_cast<double>(scale));
        _scale = 1.f;
    }
    return *this;
}

// On failure the result is null, getting its reason from _error, and the warnings are empty. On
// success the error is empty, and the warnings may still list what was left out. Nothing is logged
// here; that is left to readSkeletonDataFile.
SkeletonData* SkeletonJson::readSkeletonData(const std::string& text, const std::string& name) {
    _error.clear();
    _warnings.clear();
    // The constructors accept a null loader, so its absence shows up only here, as an ordinary
    // read error.
    if (!_loader) {
        _error = "no atlas to take the attachments from";
        return nullptr;
    }
    std::string parseError;
    auto root = JsonValue::parse(text, &parseError);
    if (!root) {
        _error = "not valid json (" + parseError + ")";
        return nullptr;
    }
    // Holds a reference for the length of the read. On an early return it is released, and the
    // partly filled object goes away with the autorelease pool.
    RefPtr<SkeletonData> data(SkeletonData::create());
    data->setName(name);
    try {
        SkeletonJsonReader reader(_loader.get(), _scale, _warnings);
        reader.read(*root, data.get());
    } catch (const ReadError& e) {
        _error = e.what;
        // A failed read reports only its error, so no warnings are left beside it.
        _warnings.clear();
        return nullptr;
    } catch (const std::exception& e) {
        // Covers exceptions from the standard library, such as std::bad_alloc, so that they too
        // end as an error text and do not reach the caller.
        _error = e.what();
        _warnings.clear();
        return nullptr;
    }
    data->keepAlive(_loader.get());
    return data.get();  // still in the autorelease pool
}

SkeletonData* SkeletonJson::readSkeletonDataFile(const std::string& path) {
    std::string text, error;
    if (!_loader) {
        // the atlas could not be read (and said so): the skeleton is not read without it
        _error = "no atlas to take the attachments from";
        // This path and the failed read below return before readSkeletonData could clear the
        // warnings, so those of an earlier file are cleared here.
        _warnings.clear();
        countStandIn(StandIn::Skeleton, path);
        logWarnOnce("skeleton:" + path, "SkeletonJson: \"%s\" not read: %s", path.c_str(), _error.c_str());
        return nullptr;
    }
    if (!FileUtils::getInstance()->readFile(path, text, &error)) {
        _error = error;
        _warnings.clear();
        countStandIn(StandIn::Skeleton, path);
        logWarnOnce("skeleton:" + path, "SkeletonJson: cannot read %s", error.c_str());
        return nullptr;
    }
    // The path also serves as the name of the skeleton.
    SkeletonData* data = readSkeletonData(text, path);
    if (!data) {
        countStandIn(StandIn::Skeleton, path);
        logWarnOnce("skeleton:" + path, "SkeletonJson: damaged skeleton \"%s\": %s", path.c_str(), _error.c_str());
        return nullptr;
    }
    // Left-out parts do not make the read fail. They are joined with "; " into one message, under
    // a log key of its own, so that it is kept apart from the failure messages for the same path.
    if (!_warnings.empty()) {
        std::string all;
        for (auto& w : _warnings) all += (all.empty() ? "" : "; ") + w;
        logWarnOnce("skeleton-skipped:" + path, "SkeletonJson: \"%s\": left out %s", path.c_str(), all.c_str());
    }
    return data;
}

}  // namespace engine
