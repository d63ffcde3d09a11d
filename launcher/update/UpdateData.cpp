/*
 * Moves typed values between the update steps and their shared store by wrapping them in variable
 * objects on write and unwrapping them on read. Numbers and truth values go through one checked
 * template, so a missing one stops the step with an exception. Texts take a separate, lenient
 * path.
 */
#include "launcher/update/UpdateData.h"

#include "engine/base/Exceptions.h"
#include "resource/runtime/facade/ResourceUpdateComponent.h"
#include "resource/runtime/variables/VarTypes.h"

namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate {
namespace {

// V is the variable type to ask for, and kind is its name for the message. A missing
// VersionListLength, for example, reports that the key "VersionListLength" holds no VarInt.
template <class V>
auto Read(const ResourceUpdateComponent& store, const std::string& key, const char* kind) {
    std::shared_ptr<V> v = store.GetData<V>(key);
    if (!v)
        throw Engine::InvalidOperationException("The update data \"" + key + "\" holds no " + kind +
                                                ": an earlier step must write it.");
    return v->Value();
}

}  // namespace

int32_t UpdateData::ReadInt(const ResourceUpdateComponent& s, const std::string& k) { return Read<VarInt>(s, k, "VarInt"); }
int64_t UpdateData::ReadLong(const ResourceUpdateComponent& s, const std::string& k) {
    return Read<VarLong>(s, k, "VarLong");
}
bool UpdateData::ReadBool(const ResourceUpdateComponent& s, const std::string& k) { return Read<VarBool>(s, k, "VarBool"); }
// Two cases collapse into an empty result: no variable under the key, and a variable holding no
// text. Callers that must tell absence from emptiness have to use GetData themselves.
std::string UpdateData::ReadString(const ResourceUpdateComponent& s, const std::string& k) {
    std::shared_ptr<VarString> v = s.GetData<VarString>(k);
    return v ? v->Value().value_or(std::string()) : std::string();
}
void UpdateData::WriteInt(ResourceUpdateComponent& s, const std::string& k, int32_t v) { s.SetData(k, VarInt::From(v)); }
void UpdateData::WriteLong(ResourceUpdateComponent& s, const std::string& k, int64_t v) { s.SetData(k, VarLong::From(v)); }
void UpdateData::WriteBool(ResourceUpdateComponent& s, const std::string& k, bool v) { s.SetData(k, VarBool::From(v)); }
// The text is wrapped in an engaged optional, so even an empty one is stored as present.
void UpdateData::WriteString(ResourceUpdateComponent& s, const std::string& k, const std::string& v) {
    s.SetData(k, VarString::From(std::optional<std::string>(v)));
}

}  // namespace Travok::Managers::ResourceManagerV2::Runtime::ResourceUpdate
