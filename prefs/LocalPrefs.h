#pragma once
// The local preferences store: typed values by key, kept in one file of the persistent-data folder.
//
//   LocalPrefs            the store object (one instance, Data()) and the static facade over it
//     file                PlayerData.xg (plain JSON) or PlayerDataQN.xg (AES cipher text of that JSON);
//                         after a save exactly one of the twins exists
//     typed operations    GetInt / SetInt ... over the seven stores; reads and writes change memory only
//     generic operations  Get<T> / Set<T> ... for a kind known at compile time; unsupported kinds log an error
//     saving              explicit Save(), or on an orderly quit (the engine's quit request)
//
// Saving replaces a file in one step (temporary + rename) and removes the other twin only afterwards.
// A file that can be read in no way is moved aside (".corrupt") before anything is written under its name.
// The cipher's key and IV are settings (SetEncryptionKey / SetEncryptionIV) with built-in defaults.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/MathTypes.h"
#include "prefs/Prefs.h"
#include "prefs/Rijndael.h"

namespace Halvorn::LocalPreferences {

namespace Detail {
// The short name of a kind as error texts show it ("Int64", "Double", "Color", ...).
template <class T>
std::string ShortTypeName();
void LogError(const std::string& message);
}  // namespace Detail

class LocalPrefs {
public:
    // ---- file names and events -------------------------------------------------------------------------
    static inline const std::string defaultFileName = "PlayerData";
    static inline const std::string filesExtension = ".xg";
    // The file name (no marker, no extension) of the last load; none until the first load.
    static inline std::optional<std::string> currentFile;
    static const Rijndael crypto;
    // (fileName of the encrypted twin, full path of the plain file): a file could be read in no way.
    static inline Engine::Event<const std::string&, const std::string&> onLoadError;
    // A plain-named file was read by decryption.
    static inline Engine::Event<> onLoadFinish;
    // A save finished (not raised when nothing was written).
    static inline Engine::Event<> onSaveFinish;

    // ---- settings --------------------------------------------------------------------------------------
    static constexpr std::string_view DefaultEncryptionKey = "Rq7Tm/Ne2Wk-Zc9Hb^Xj4Gv_Ld8Ys6Pf";
    static constexpr std::string_view DefaultEncryptionIV = Rijndael::DefaultIVText;
    // Files written with one key and IV can only be read with the same pair. Never logged.
    static void SetEncryptionKey(std::string key);
    static void SetEncryptionIV(std::string iv);
    // A folder used in place of the persistent-data folder (tools that open another player's data).
    static void SetFilesPathOverride(std::optional<std::string> folder);

    // ---- the store object ------------------------------------------------------------------------------
    bool enableEncryption = true;
    bool autoSaveOnQuit = true;
    // The registry, in registration order: the order every operation over all stores follows.
    std::vector<std::pair<PrefType, IPrefs*>> prefs;
    PrefsBool bools;
    PrefsInt ints;
    PrefsFloat floats;
    PrefsVector2 vector2;
    PrefsVector3 vector3;
    PrefsVector4 vector4;
    PrefsString strings;

    LocalPrefs() = default;
    // The file's content, in this order.
    template <class V>
    void VisitFields(V& v) {
        v.Field("enableEncryption", enableEncryption);
        v.Field("autoSaveOnQuit", autoSaveOnQuit);
        v.Field("bools", bools);
        v.Field("ints", ints);
        v.Field("floats", floats);
        v.Field("vector2", vector2);
        v.Field("vector3", vector3);
        v.Field("vector4", vector4);
        v.Field("strings", strings);
    }
    // Copies the stored fields; the copy's registry points at its own stores.
    LocalPrefs(const LocalPrefs& other);
    LocalPrefs& operator=(const LocalPrefs& other);

    // Created on first use, loaded from the default file and registered.
    static LocalPrefs& Data();
    // Registers the seven stores; a kind registered twice is a duplicate-key error.
    void Initialize();

    // ---- files -----------------------------------------------------------------------------------------
    static std::string FilesPath();
    static void Save();
    static void Save(const std::string& fileName, bool encrypt);
    static void Save(const std::string& fileName);
    static void Load(const std::string& fileName, bool encrypt = false);
    static void DeleteFile(const std::string& fileName);

    // ---- typed operations ------------------------------------------------------------------------------
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static bool SetBool(const std::string& key, bool value);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static std::int32_t SetInt(const std::string& key, std::int32_t value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static float SetFloat(const std::string& key, float value);
    static Engine::Vector2 GetVector2(const std::string& key, Engine::Vector2 defaultValue = {});
    static Engine::Vector2 SetVector2(const std::string& key, Engine::Vector2 value);
    static Engine::Vector3 GetVector3(const std::string& key, Engine::Vector3 defaultValue = {});
    static Engine::Vector3 SetVector3(const std::string& key, Engine::Vector3 value);
    static Engine::Vector4 GetVector4(const std::string& key, Engine::Vector4 defaultValue = {});
    static Engine::Vector4 SetVector4(const std::string& key, Engine::Vector4 value);
    static PrefString GetString(const std::string& key, PrefString defaultValue = std::nullopt);
    static PrefString SetString(const std::string& key, PrefString value = std::nullopt);

    // ---- over all stores -------------------------------------------------------------------------------
    static bool HasKey(const std::string& key);
    static bool RemoveKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static std::string ChangeKey(const std::string& oldKey, const std::string& newKey);
    static void ClearAll();
    static void DeleteAll();

    // ---- generic operations ----------------------------------------------------------------------------
    // T is one of bool, int32_t, float, Vector2, Vector3, Vector4, PrefString (std::string reads and writes
    // the string store too, none reading as empty). Any other kind logs an error and answers a neutral value.
    template <class T>
    static T Get(const std::string& key, T defaultValue = T{}) {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) return Out<T>(store->GetPref(key, In<T>(std::move(defaultValue))));
        Detail::LogError("LocalPrefs: Trying to Get not supported type (" + Detail::ShortTypeName<T>() + ")");
        return T{};
    }
    template <class T>
    static T Set(const std::string& key, T value) {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) {
                store->SetPref(key, In<T>(value));
                return value;
            }
        Detail::LogError("LocalPrefs: Trying to Set not supported type (" + Detail::ShortTypeName<T>() + ")");
        return T{};
    }
    template <class T>
    static bool HasKey(const std::string& key) {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) return store->ContainsKey(key);
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs HasKey<T>"));
        return false;
    }
    template <class T>
    static bool RemoveKey(const std::string& key) {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) return store->RemoveKey(key);
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs RemoveKey<T>"));
        return false;
    }
    template <class T>
    static void ClearAll() {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) return store->ClearAll();
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs ClearAll"));
    }
    template <class T>
    static std::string ChangeKey(const std::string& oldKey, const std::string& newKey) {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) return store->ChangeKey(oldKey, newKey);
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs ChangeKey"));
        return oldKey;
    }
    // By value: the first key holding value gets the new name. None when no key holds it (nothing changes).
    // Not offered for the string kind, where it would read the same as the key form.
    template <class T>
        requires(!std::is_convertible_v<const std::string&, T>)
    static std::optional<std::string> ChangeKey(const std::type_identity_t<T>& value, const std::string& newKey) {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) {
                std::optional<std::string> oldKey = store->KeyByValue(PrefTraits<Stored<T>>::Box(In<T>(value)));
                if (!oldKey) return std::nullopt;
                return store->ChangeKey(*oldKey, newKey);
            }
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs ChangeKey<T>"));
        return std::nullopt;
    }
    template <class T>
    static bool RemoveKeyByValue(const T& value) {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) {
                std::optional<std::string> key = store->KeyByValue(PrefTraits<Stored<T>>::Box(In<T>(value)));
                return key && store->RemoveKey(*key);
            }
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs RemoveKeyByValue"));
        return false;
    }
    template <class T>
    static bool RemoveKeysByValue(const T& value) {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) {
                std::vector<std::string> keys = store->KeysByValue(PrefTraits<Stored<T>>::Box(In<T>(value)));
                store->RemoveKeys(keys);
                return !keys.empty();
            }
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs RemoveKeysByValue"));
        return false;
    }
    template <class T>
    static int KeysCount() {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) return store->Count();
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs KeysCount"));
        return 0;
    }
    template <class T>
    static std::optional<std::vector<std::string>> AllKeys() {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) return store->AllKeys(PrefTypeOf<Stored<T>>());
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs GetAllKeys"));
        return std::nullopt;
    }
    template <class T>
    static std::optional<std::vector<T>> AllValues() {
        if constexpr (kStoredKind<T>)
            if (auto* store = Store<T>()) {
                std::vector<T> out;
                for (const auto& entry : store->dictionary) out.push_back(Out<T>(entry.second));
                return out;
            }
        Detail::LogError(TypeIsNotSupported<T>("LocalPrefs GetAllKeys"));
        return std::nullopt;
    }

    // ---- process lifetime ------------------------------------------------------------------------------
    // The save on quit: saves the current file in the form enableEncryption asks for, then lets the quit go on.
    static bool OnWantsToQuit();
    // A hard exit (a device that ends the Java process) skips the quit request: the same save, before it.
    static void OnHardExit();
    // Drops the store object, the current file and the quit subscription, as a new process would start;
    // settings and event subscribers stay. For tests and tools that restart in-process.
    static void Reset();

private:
    template <class T>
    using Stored = std::conditional_t<std::is_same_v<T, std::string>, PrefString, T>;
    template <class T>
    static constexpr bool kStoredKind =
        std::is_same_v<Stored<T>, bool> || std::is_same_v<Stored<T>, std::int32_t> ||
        std::is_same_v<Stored<T>, float> || std::is_same_v<Stored<T>, Engine::Vector2> ||
        std::is_same_v<Stored<T>, Engine::Vector3> || std::is_same_v<Stored<T>, Engine::Vector4> ||
        std::is_same_v<Stored<T>, PrefString>;

    // The registered store of T's kind, or null (unsupported kind, or nothing registered under it).
    template <class T>
    static Prefs<Stored<T>>* Store() {
        for (const auto& [tag, store] : Data().prefs)
            if (tag == PrefTypeOf<Stored<T>>()) return static_cast<Prefs<Stored<T>>*>(store);
        return nullptr;
    }
    template <class T>
    static Stored<T> In(T value) {
        return Stored<T>(std::move(value));
    }
    template <class T>
    static T Out(const Stored<T>& value) {
        if constexpr (std::is_same_v<T, std::string>)
            return value.value_or(std::string());
        else
            return value;
    }
    template <class T>
    static std::string TypeIsNotSupported(const std::string& methodName) {
        return methodName + ": Type \"" + Detail::ShortTypeName<T>() + "\" is not supported.";
    }
    template <class T>
    void AddPref(T& pref);
    void CopyStoredFields(const LocalPrefs& other);

    static void SaveToFile(const std::string& fileName, bool encrypt);
    static std::string Decrypt(const std::string& filePath);

    static inline std::shared_ptr<LocalPrefs> m_Data;
};

}  // namespace Halvorn::LocalPreferences

#include "prefs/LocalPrefsTypeName.h"
