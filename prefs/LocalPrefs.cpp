/*
 * Holds the one store object in memory and moves it to and from a plain or encrypted file. The
 * first call to Data() creates the object, loads the default file, hooks the save on quit and then
 * registers the seven stores. Load chooses between the twin files and passes the text through
 * TryOverwrite; SaveToFile writes one form and deletes the other. Key, IV and folder live in
 * State(), apart from the store object, so dropping that object keeps them. Load and SaveToFile
 * call Data() themselves, so m_Data must be set before the first load starts.
 */
#include "prefs/LocalPrefs.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>

#include "engine/base/Exceptions.h"
#include "engine/base/ProcessResetHooks.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "prefs/LocalPrefsJson.h"
#include "prefs/PrefsPlatform.h"

namespace Halvorn::LocalPreferences {

namespace Detail {

void LogError(const std::string& message) { Engine::Log::Error(message); }

// The demangler allocates its result, so it is copied into name and then freed; if it fails, the
// mangled name is used. Template arguments are cut first because they may contain "::" too:
// "std::vector<Engine::Vector2>" becomes "std::vector" and then "vector", where the other order
// would leave "Vector2>".
std::string ShortNameFromTypeInfo(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    std::free(raw);
    if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace Detail

namespace {

// Part of the encrypted twin's file name on disk: with another value, encrypted files already
// written would no longer be found.
constexpr std::string_view kEncryptionSymbol = "QN";

struct Settings {
    std::string key{LocalPrefs::DefaultEncryptionKey};
    std::string iv{LocalPrefs::DefaultEncryptionIV};
    std::optional<std::string> filesPath;
    bool quitSubscribed = false;
};
// Built on first use, so a setter called during another file's static initialization still finds a
// constructed object.
Settings& State() {
    static Settings settings;
    return settings;
}

// Every occurrence of the marker goes, in one left-to-right pass.
std::string ClearMarker(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        // compare() shortens the range at the end of the name, so a lone last "Q" does not match
        // and is kept. "PlayerDataQN" gives "PlayerData", so both spellings lead to the same pair
        // of files.
        if (name.compare(i, kEncryptionSymbol.size(), kEncryptionSymbol) == 0) {
            i += kEncryptionSymbol.size();
        } else {
            out += name[i++];
        }
    }
    return out;
}

// Turns a read error into none, so that Load can go on to its next way of reading instead of
// stopping.
std::optional<std::vector<std::uint8_t>> TryReadBytes(const std::string& path) {
    try {
        return Engine::File::ReadAllBytes(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The text form of a file's bytes, as a text read gives it: a UTF-8 byte-order mark is dropped.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
    // The size test comes first, so a file shorter than three bytes is never indexed past its end.
    // EF BB BF 7B 7D gives "{}".
    std::size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

// Reads text into the store object through a scratch copy, so that a failure leaves every store as it was.
bool TryOverwrite(std::string_view text) {
    LocalPrefs& data = LocalPrefs::Data();
    LocalPrefs scratch(data);
    try {
        Detail::FromJsonOverwrite(text, scratch);
    } catch (const std::exception&) {
        return false;
    }
    // Only the stored fields move over. data.prefs is left alone: its pointers lead to data's own
    // members, whose addresses do not change, so the registry stays valid.
    data.enableEncryption = scratch.enableEncryption;
    data.autoSaveOnQuit = scratch.autoSaveOnQuit;
    data.bools = std::move(scratch.bools);
    data.ints = std::move(scratch.ints);
    data.floats = std::move(scratch.floats);
    data.vector2 = std::move(scratch.vector2);
    data.vector3 = std::move(scratch.vector3);
    data.vector4 = std::move(scratch.vector4);
    data.strings = std::move(scratch.strings);
    return true;
}

// Keeps an unreadable file under a name of its own, so that no later save overwrites it.
void MoveAside(const std::string& path) {
    std::string target = path + ".corrupt";
    // Earlier copies are kept: if "PlayerData.xg.corrupt" and "PlayerData.xg.corrupt2" exist, the
    // file becomes "PlayerData.xg.corrupt3".
    for (int n = 2; Engine::File::Exists(target); ++n) target = path + ".corrupt" + std::to_string(n);
    Engine::File::Move(path, target);
}

// What saves killed midway left beside the two forms of a store.
void RemoveStaleTemporaries(const std::string& plainPath, const std::string& encryptedPath) {
    Engine::File::RemoveStaleTemporaries(plainPath);
    Engine::File::RemoveStaleTemporaries(encryptedPath);
}

}  // namespace

const Rijndael LocalPrefs::crypto;

// A restarted test process starts with no store object, as a new process would.
ENGINE_PROCESS_RESET_HOOK(&LocalPrefs::Reset);

// Set key, IV and folder before the first use of the store. Data() loads the default file with
// whatever is set at that moment, and a file it cannot decrypt or read as plain text is moved
// aside.
void LocalPrefs::SetEncryptionKey(std::string key) { State().key = std::move(key); }
void LocalPrefs::SetEncryptionIV(std::string iv) { State().iv = std::move(iv); }
void LocalPrefs::SetFilesPathOverride(std::optional<std::string> folder) { State().filesPath = std::move(folder); }

LocalPrefs::LocalPrefs(const LocalPrefs& other) { CopyStoredFields(other); }

LocalPrefs& LocalPrefs::operator=(const LocalPrefs& other) {
    // Without this test a self-assignment would clear the registry and then, finding it empty, not
    // rebuild it.
    if (this != &other) CopyStoredFields(other);
    return *this;
}

void LocalPrefs::CopyStoredFields(const LocalPrefs& other) {
    enableEncryption = other.enableEncryption;
    autoSaveOnQuit = other.autoSaveOnQuit;
    bools = other.bools;
    ints = other.ints;
    floats = other.floats;
    vector2 = other.vector2;
    vector3 = other.vector3;
    vector4 = other.vector4;
    strings = other.strings;
    // The pointers of other.prefs lead into the other object, so they are never copied. The list
    // is emptied first because AddPref throws on a kind already present; a copy of an unregistered
    // object stays unregistered.
    prefs.clear();
    if (!other.prefs.empty()) Initialize();
}

LocalPrefs& LocalPrefs::Data() {
    if (m_Data) return *m_Data;
    // Set before Load, which calls Data() again: that inner call must find the object, or it would
    // recurse without end.
    m_Data = std::make_shared<LocalPrefs>();
    std::shared_ptr<LocalPrefs> data = m_Data;  // stays alive even if a handler resets meanwhile
    try {
        Load(defaultFileName, false);
    } catch (const std::exception& e) {
        // Only writing, deleting or moving a file throws here; the values in memory are still usable.
        Engine::Log::Exception(e);
    }
    // Tested after the load, so a value of autoSaveOnQuit read from the file counts.
    // quitSubscribed keeps the handlers from being added twice.
    if (Detail::IsPlaying() && data->autoSaveOnQuit && !State().quitSubscribed) {
        Detail::SubscribeQuitRequest(&LocalPrefs::OnWantsToQuit);
        Detail::SubscribeHardExit(&LocalPrefs::OnHardExit);
        State().quitSubscribed = true;
    }
    data->Initialize();
    return *data;
}

template <class T>
void LocalPrefs::AddPref(T& pref) {
    // Each kind may appear once, since Store<T>() in the header takes the first entry with a
    // matching tag. The registry keeps a plain pointer to the member, so it is valid only as long
    // as this object lives.
    const PrefType tag = pref.type();
    for (const auto& entry : prefs)
        if (entry.first == tag)
            throw Engine::ArgumentException("An item with the same key has already been added. Key: " +
                                            Detail::ShortTypeName<typename T::Value>());
    prefs.emplace_back(tag, &pref);
}

void LocalPrefs::Initialize() {
    AddPref(bools);
    AddPref(ints);
    AddPref(floats);
    AddPref(vector2);
    AddPref(vector3);
    AddPref(vector4);
    AddPref(strings);
}

bool LocalPrefs::OnWantsToQuit() {
    // Looks at m_Data directly, because Data() would create and load a store merely to save it
    // again.
    if (!m_Data) return true;
    try {
        Save(currentFile.value_or(defaultFileName), m_Data->enableEncryption);
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
    // Also reached after a failed save: an error is logged but never holds up the quit.
    return true;
}

void LocalPrefs::OnHardExit() { OnWantsToQuit(); }

// References taken from Data() earlier must not be used after this. The next Data() call builds a
// new object, reads the file again and may subscribe again.
void LocalPrefs::Reset() {
    if (State().quitSubscribed) {
        Detail::UnsubscribeQuitRequest(&LocalPrefs::OnWantsToQuit);
        Detail::UnsubscribeHardExit(&LocalPrefs::OnHardExit);
        State().quitSubscribed = false;
    }
    m_Data.reset();
    currentFile.reset();
}

// ---- files --------------------------------------------------------------------------------------------

std::string LocalPrefs::FilesPath() {
    const Settings& s = State();
    return (s.filesPath ? *s.filesPath : Detail::PersistentDataPath()) + "/";
}

void LocalPrefs::Save() {
    // Data() must come first: on first use it loads the default file and so sets currentFile,
    // which the next line reads.
    LocalPrefs& data = Data();
    Save(currentFile.value_or(defaultFileName), data.enableEncryption);
}

// Saving under another name does not change currentFile, so a later Save() without a name still
// goes to the file last loaded.
void LocalPrefs::Save(const std::string& fileName, bool encrypt) { SaveToFile(fileName, encrypt); }

void LocalPrefs::Save(const std::string& fileName) { SaveToFile(fileName, Data().enableEncryption); }

// The name is used as given, marker included: "PlayerData" deletes the plain file only,
// "PlayerDataQN" the encrypted one. Values in memory stay.
void LocalPrefs::DeleteFile(const std::string& fileName) {
    Engine::File::Delete(FilesPath() + fileName + filesExtension);
}

// An unreadable file gives an empty string, which Load takes as a failure.
std::string LocalPrefs::Decrypt(const std::string& filePath) {
    std::optional<std::vector<std::uint8_t>> bytes = TryReadBytes(filePath);
    if (!bytes) return std::string();
    return crypto.Decrypt(*bytes, State().key, State().iv);
}

void LocalPrefs::SaveToFile(const std::string& fileName, bool encrypt) {
    const std::string name = ClearMarker(fileName);
    const std::string folder = FilesPath();
    const std::string plainPath = folder + name + filesExtension;
    const std::string encryptedPath = folder + name + std::string(kEncryptionSymbol) + filesExtension;

    // The text is made before any file is touched, so an error while building it leaves the disk
    // as it was.
    const std::string text = Detail::ToJson(Data());
    Engine::Directory::CreateDirectories(folder);
    RemoveStaleTemporaries(plainPath, encryptedPath);
    if (encrypt) {
        std::optional<Rijndael::Bytes> bytes = crypto.Encrypt(text, State().key, State().iv);
        if (!bytes) return;  // logged by the cipher; the files stay as they were
        Engine::File::WriteAllBytesAtomic(encryptedPath, *bytes);
        // Deleted only once the new file is in place, so a crash between the two steps leaves both
        // forms rather than none.
        Engine::File::Delete(plainPath);
    } else {
        Engine::File::WriteAllTextAtomic(plainPath, text);
        Engine::File::Delete(encryptedPath);
    }
    onSaveFinish.Invoke();
}

void LocalPrefs::Load(const std::string& fileName, bool encrypt) {
    const std::string name = ClearMarker(fileName);
    const std::string folder = FilesPath();
    const std::string plainPath = folder + name + filesExtension;
    const std::string encryptedName = name + std::string(kEncryptionSymbol) + filesExtension;
    const std::string encryptedPath = folder + encryptedName;
    RemoveStaleTemporaries(plainPath, encryptedPath);
    const bool plainExists = Engine::File::Exists(plainPath);
    const bool encryptedExists = Engine::File::Exists(encryptedPath);
    // If Load is the very first call on the store, the default file is loaded here before the
    // requested one.
    LocalPrefs& data = Data();

    if (!plainExists && !encryptedExists) {
        // Keeps values of the previously loaded file out of the new one. During the first load
        // inside Data() the registry is still empty and nothing is cleared, but the object is new
        // then anyway.
        for (const auto& entry : data.prefs) entry.second->ClearAll();
        Save(name, encrypt);
        currentFile = name;
        return;
    }

    if (plainExists) {
        // Set before the text is read, so it is only the starting value: TryOverwrite copies back
        // whatever the file says about this field.
        data.enableEncryption = false;
        bool plainRead = false;
        std::optional<std::vector<std::uint8_t>> bytes = TryReadBytes(plainPath);
        if (bytes && TryOverwrite(AsText(*bytes))) {
            plainRead = true;
            currentFile = name;
            if (encrypt) {
                data.enableEncryption = true;
                // Converts the store to the encrypted form: the save writes the cipher file and
                // then deletes the plain one.
                Save(name, true);
            }
        } else {
            // Perhaps cipher text under the plain name. The file is read again: a read error counts as unreadable.
            const std::string decrypted = Decrypt(plainPath);
            currentFile = name;
            if (!decrypted.empty() && TryOverwrite(decrypted)) {
                plainRead = true;
                onLoadFinish.Invoke();
            } else {
                MoveAside(plainPath);
                // With a twin there is still something to read; the error is raised only if it fails too.
                if (!encryptedExists) onLoadError.Invoke(encryptedName, plainPath);
            }
        }
        if (!encryptedExists) return;
        // With both twins present and no encryption asked for, a readable plain file wins and the
        // encrypted one goes. Otherwise the encrypted twin is read below and its values replace
        // those just loaded.
        if (!encrypt && plainRead) {
            Engine::File::Delete(encryptedPath);
            return;
        }
    }

    data.enableEncryption = true;
    const std::string decrypted = Decrypt(encryptedPath);
    if (decrypted.empty() || !TryOverwrite(decrypted)) {
        // Perhaps plain JSON under the encrypted name, the reverse of the case above. Only when
        // this fails too is the file moved aside.
        std::optional<std::vector<std::uint8_t>> bytes = TryReadBytes(encryptedPath);
        if (!bytes || !TryOverwrite(AsText(*bytes))) {
            MoveAside(encryptedPath);
            onLoadError.Invoke(encryptedName, plainPath);
        }
    }
    // Set even after a failed read, so the next Save() writes a fresh file under this name.
    currentFile = name;
}

// ---- typed operations ---------------------------------------------------------------------------------

bool LocalPrefs::GetBool(const std::string& key, bool defaultValue) { return Data().bools.GetPref(key, defaultValue); }
// Typed calls use their store member directly, not the registry. Each kind has its own keys:
// SetInt("a", 1) and SetFloat("a", 2) make two separate entries.
bool LocalPrefs::SetBool(const std::string& key, bool value) { return Data().bools.SetPref(key, value); }
std::int32_t LocalPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    return Data().ints.GetPref(key, defaultValue);
}
std::int32_t LocalPrefs::SetInt(const std::string& key, std::int32_t value) { return Data().ints.SetPref(key, value); }
float LocalPrefs::GetFloat(const std::string& key, float defaultValue) { return Data().floats.GetPref(key, defaultValue); }
float LocalPrefs::SetFloat(const std::string& key, float value) { return Data().floats.SetPref(key, value); }
Engine::Vector2 LocalPrefs::GetVector2(const std::string& key, Engine::Vector2 defaultValue) {
    return Data().vector2.GetPref(key, defaultValue);
}
Engine::Vector2 LocalPrefs::SetVector2(const std::string& key, Engine::Vector2 value) {
    return Data().vector2.SetPref(key, value);
}
Engine::Vector3 LocalPrefs::GetVector3(const std::string& key, Engine::Vector3 defaultValue) {
    return Data().vector3.GetPref(key, defaultValue);
}
Engine::Vector3 LocalPrefs::SetVector3(const std::string& key, Engine::Vector3 value) {
    return Data().vector3.SetPref(key, value);
}
Engine::Vector4 LocalPrefs::GetVector4(const std::string& key, Engine::Vector4 defaultValue) {
    return Data().vector4.GetPref(key, defaultValue);
}
Engine::Vector4 LocalPrefs::SetVector4(const std::string& key, Engine::Vector4 value) {
    return Data().vector4.SetPref(key, value);
}
PrefString LocalPrefs::GetString(const std::string& key, PrefString defaultValue) {
    return Data().strings.GetPref(key, std::move(defaultValue));
}
PrefString LocalPrefs::SetString(const std::string& key, PrefString value) {
    return Data().strings.SetPref(key, std::move(value));
}

// ---- over all stores ----------------------------------------------------------------------------------

bool LocalPrefs::HasKey(const std::string& key) {
    for (const auto& entry : Data().prefs)
        if (entry.second->ContainsKey(key)) return true;
    return false;
}

bool LocalPrefs::RemoveKey(const std::string& key) {
    bool removed = false;
    // The call stands left of ||, so every store is visited even after a hit; with the operands
    // swapped, the loop would stop removing after the first match.
    for (const auto& entry : Data().prefs) removed = entry.second->RemoveKey(key) || removed;
    return removed;
}

void LocalPrefs::DeleteKey(const std::string& key) { RemoveKey(key); }

// Renames the key in every store and returns newKey whether or not any store held oldKey.
std::string LocalPrefs::ChangeKey(const std::string& oldKey, const std::string& newKey) {
    for (const auto& entry : Data().prefs) entry.second->ChangeKey(oldKey, newKey);
    return newKey;
}

// Empties memory only: the file keeps its old content until the next save, and the two flags keep
// their values.
void LocalPrefs::ClearAll() {
    for (const auto& entry : Data().prefs) entry.second->ClearAll();
}

void LocalPrefs::DeleteAll() { ClearAll(); }

}  // namespace Halvorn::LocalPreferences
