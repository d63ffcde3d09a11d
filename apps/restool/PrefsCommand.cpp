// restool prefs: read and write the local preferences of a persistent-data folder.
//
//   prefs dump <folder>                                    the stores as JSON, read-only (nothing is moved
//                                                          or rewritten, even for an unreadable file)
//   prefs set <folder> [--encrypt|--plain] <kind> <key> <value>
//                                                          one value written through LocalPrefs; the file keeps
//                                                          its mode unless an option changes it
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "apps/restool/Restool.h"
#include "engine/io/File.h"
#include "engine/log/Log.h"
#include "prefs/LocalPrefs.h"
#include "prefs/LocalPrefsJson.h"

namespace {

using namespace Halvorn::LocalPreferences;
using Json = nlohmann::ordered_json;

const char* const kUsage =
    "  restool prefs dump <folder>\n"
    "  restool prefs set <folder> [--encrypt|--plain] <bool|int|float|vector2|vector3|vector4|string> <key> <value>\n"
    "      <folder> is the persistent folder (<data root>/persistent); vectors are given as x,y[,z[,w]];\n"
    "      the file keeps its mode (encrypted or plain) unless --encrypt or --plain changes it";

// ---- dump -----------------------------------------------------------------------------------------------

struct Loaded {
    // The bare file name without the folder, as dump prints it.
    std::string file;
    // Tells how the content was actually read, not what the file name suggests: cipher text under
    // the plain name still sets it.
    bool encrypted = false;
};

// Skips a UTF-8 byte order mark, so that a file saved with one by a text editor still parses as
// JSON.
std::string Text(const std::vector<std::uint8_t>& bytes) {
    const std::size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

bool TryRead(const std::string& text, LocalPrefs& data) {
    // Parsing goes into a scratch object because FromJsonOverwrite may throw halfway; `data`
    // changes only after a full success, so the caller can try the other reading on an untouched
    // object.
    LocalPrefs scratch;
    try {
        Detail::FromJsonOverwrite(text, scratch);
    } catch (const std::exception&) {
        return false;
    }
    data = scratch;
    return true;
}

// Reads one file as plain JSON or as cipher text, in the order the store itself tries them.
std::optional<bool> ReadEither(const std::string& path, bool cipherFirst, LocalPrefs& data) {
    // The result has three states: true for cipher text, false for plain JSON, and nullopt when
    // the file can't be read or neither reading works. Test it for presence before using the
    // value.
    std::vector<std::uint8_t> bytes;
    try {
        bytes = Engine::File::ReadAllBytes(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto asCipher = [&] {
        Engine::LogCapture quiet;  // the cipher's own failure line is noise here
        const std::string text = LocalPrefs::crypto.Decrypt(bytes, std::string(LocalPrefs::DefaultEncryptionKey),
                                                            std::string(LocalPrefs::DefaultEncryptionIV));
        // An empty decryption result counts as a failure and isn't handed to the JSON reader.
        return !text.empty() && TryRead(text, data);
    };
    if (cipherFirst) {
        if (asCipher()) return true;
        if (TryRead(Text(bytes), data)) return false;
    } else {
        if (TryRead(Text(bytes), data)) return false;
        if (asCipher()) return true;
    }
    return std::nullopt;
}

// JSON has no NaN or infinities and the library would write them as null, so they become strings.
// A finite float goes through its shortest text to a double; widening 0.1f directly would print
// 0.10000000149011612.
Json FloatJson(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back to the float, so 0.1f prints as 0.1.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}
Json ValueJson(bool v) { return v; }
Json ValueJson(std::int32_t v) { return v; }
Json ValueJson(float v) { return FloatJson(v); }
Json ValueJson(const Engine::Vector2& v) { return Json{{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}}; }
Json ValueJson(const Engine::Vector3& v) {
    return Json{{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}, {"z", FloatJson(v.z)}};
}
Json ValueJson(const Engine::Vector4& v) {
    return Json{{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}, {"z", FloatJson(v.z)}, {"w", FloatJson(v.w)}};
}
// A null string prints as null and so stays distinct from an empty one, which prints as "".
Json ValueJson(const PrefString& v) { return v ? Json(*v) : Json(nullptr); }

template <class S>
Json StoreJson(const S& store) {
    // Starts as an object so that an empty store prints as {} and not as null.
    Json out = Json::object();
    for (const auto& [key, value] : store.dictionary) out[key] = ValueJson(value);
    return out;
}

// Separates an empty folder from a damaged one: no file at all is a valid empty store, while
// anyFile without `loaded` means that something is there but can't be read.
struct Found {
    std::optional<Loaded> loaded;
    bool anyFile = false;
};

// Which store file the folder holds and whether it is cipher text, read the way the store reads it.
Found Find(const std::string& folder, LocalPrefs& data) {
    const std::string plainName = LocalPrefs::defaultFileName + LocalPrefs::filesExtension;
    // The encrypted store is a twin file whose name has "QN" before the extension. Set builds the
    // same name for its output line, so the two places must agree.
    const std::string encryptedName = LocalPrefs::defaultFileName + "QN" + LocalPrefs::filesExtension;
    const std::string plainPath = folder + "/" + plainName, encryptedPath = folder + "/" + encryptedName;
    Found found;
    if (Engine::File::Exists(plainPath)) {
        // The condition tests whether the optional holds a value, not the bool inside: a plain
        // file returns false and still counts as loaded.
        if (auto encrypted = ReadEither(plainPath, false, data)) found.loaded = Loaded{plainName, *encrypted};
    }
    // The twin is tried when the plain file is missing or unreadable, so a readable plain file
    // wins if both exist.
    if (!found.loaded && Engine::File::Exists(encryptedPath)) {
        if (auto encrypted = ReadEither(encryptedPath, true, data)) found.loaded = Loaded{encryptedName, *encrypted};
    }
    found.anyFile = Engine::File::Exists(plainPath) || Engine::File::Exists(encryptedPath);
    return found;
}

// A data root holds the store in its persistent/ folder; pointing at the root is the usual slip.
void RefuseDataRoot(const std::string& folder) {
    // Callers come here only after finding no store file, so a folder that holds its own store
    // stays usable even with a persistent/ folder inside it.
    const std::string persistent = folder + "/persistent";
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so a path that
    // can't be examined isn't taken for a data root.
    if (std::filesystem::is_directory(persistent, ec))
        throw Restool::UsageError{"'" + folder + "' is a data root; its preferences live in '" + persistent + "'"};
}

int Dump(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) throw Restool::UsageError{"not a folder: '" + folder + "'"};
    LocalPrefs data;
    const Found found = Find(folder, data);
    const std::optional<Loaded>& loaded = found.loaded;
    // Unreadable files end in exit code 1 without JSON, so a script can't mistake damage for an
    // empty store. An empty folder goes on and prints "file": null with empty stores and exit code
    // 0.
    if (!loaded && found.anyFile) {
        std::fprintf(stderr, "restool prefs: no readable preferences file in %s\n", folder.c_str());
        return 1;
    }
    if (!found.anyFile) RefuseDataRoot(folder);
    Json out;
    out["file"] = loaded ? Json(loaded->file) : Json(nullptr);
    out["encrypted"] = loaded && loaded->encrypted;
    // The ordered JSON type keeps the stores in this written order, which the tests check.
    out["stores"] = Json{{"bool", StoreJson(data.bools)},       {"int", StoreJson(data.ints)},
                         {"float", StoreJson(data.floats)},     {"vector2", StoreJson(data.vector2)},
                         {"vector3", StoreJson(data.vector3)},  {"vector4", StoreJson(data.vector4)},
                         {"string", StoreJson(data.strings)}};
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

// ---- set ------------------------------------------------------------------------------------------------

float ParseFloat(const std::string& text) {
    // The whole text must be consumed: "12x" stops at the x and is refused, as are empty text and
    // values outside the float range. from_chars ignores the locale, so the decimal separator is a
    // point everywhere, and it accepts "nan" and "-inf".
    float v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty())
        throw Restool::UsageError{"not a float: '" + text + "'"};
    return v;
}

// Splits at every comma and counts afterwards. "1,2" with count 3 gives two floats and is refused
// for the count; "1,2," leaves an empty last piece, which ParseFloat refuses first.
std::vector<float> ParseFloats(const std::string& text, std::size_t count) {
    std::vector<float> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        out.push_back(ParseFloat(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out.size() != count)
        throw Restool::UsageError{"expected " + std::to_string(count) + " comma-separated floats: '" + text + "'"};
    return out;
}

// Each branch parses its text completely before calling the setter, so a bad value throws without
// having reached LocalPrefs.
void SetValue(const std::string& kind, const std::string& key, const std::string& value) {
    if (kind == "bool") {
        if (value == "true" || value == "True" || value == "1")
            LocalPrefs::SetBool(key, true);
        else if (value == "false" || value == "False" || value == "0")
            LocalPrefs::SetBool(key, false);
        else
            throw Restool::UsageError{"not a bool: '" + value + "'"};
    } else if (kind == "int") {
        std::int32_t v = 0;
        // from_chars reports overflow instead of wrapping: -2147483648 is accepted and 2147483648
        // is refused.
        auto r = std::from_chars(value.data(), value.data() + value.size(), v);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size() || value.empty())
            throw Restool::UsageError{"not a 32-bit int: '" + value + "'"};
        LocalPrefs::SetInt(key, v);
    } else if (kind == "float") {
        LocalPrefs::SetFloat(key, ParseFloat(value));
    } else if (kind == "vector2") {
        auto f = ParseFloats(value, 2);
        LocalPrefs::SetVector2(key, Engine::Vector2(f[0], f[1]));
    } else if (kind == "vector3") {
        auto f = ParseFloats(value, 3);
        LocalPrefs::SetVector3(key, Engine::Vector3(f[0], f[1], f[2]));
    } else if (kind == "vector4") {
        auto f = ParseFloats(value, 4);
        LocalPrefs::SetVector4(key, Engine::Vector4(f[0], f[1], f[2], f[3]));
    } else if (kind == "string") {
        LocalPrefs::SetString(key, value);
    } else {
        throw Restool::UsageError{"unknown kind '" + kind + "'"};
    }
}

// Lets Set refuse an unknown kind before it looks at the folder or touches the store. The names
// repeat those in SetValue; a new kind has to be added to both.
void CheckKind(const std::string& kind) {
    for (const char* k : {"bool", "int", "float", "vector2", "vector3", "vector4", "string"})
        if (kind == k) return;
    throw Restool::UsageError{"unknown kind '" + kind + "'"};
}

// Takes the arguments by value because it strips them from the front: first "set" and the folder,
// then an optional mode switch, until exactly kind, key and value remain. Run has already made
// sure that the folder argument exists.
int Set(Restool::Args args) {
    const std::string folder = args[1];
    args.erase(args.begin(), args.begin() + 2);
    // Stays empty when no option is given, which lets the code below tell "keep the mode" from an
    // explicit --plain.
    std::optional<bool> encrypt;
    if (!args.empty() && (args[0] == "--encrypt" || args[0] == "--plain")) {
        encrypt = args[0] == "--encrypt";
        args.erase(args.begin());
    }
    if (args.size() != 3) Restool::BadCommandLine("set needs <kind> <key> <value>");
    CheckKind(args[0]);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) throw Restool::UsageError{"not a folder: '" + folder + "'"};
    {
        // An edit keeps the store's mode: a game that saves encrypted must not find a plain file next run.
        LocalPrefs scratch;
        // This first read serves to learn the mode; the values in `scratch` are dropped, and the
        // edit itself goes through LocalPrefs.
        const Found found = Find(folder, scratch);
        if (!found.anyFile) RefuseDataRoot(folder);
        // Without a readable store the mode falls back to plain. From here on `encrypt` holds a
        // value, so it can be dereferenced below.
        if (!encrypt) encrypt = found.loaded && found.loaded->encrypted;
    }

    // The folder has to be set before anything uses the store, or the edit would not go to the
    // folder the user named.
    LocalPrefs::SetFilesPathOverride(folder);
    // Registered ahead of SetValue and Save, so a load failure raised during either of them is
    // reported.
    LocalPrefs::onLoadError.Add([](const std::string&, const std::string& path) {
        std::fprintf(stderr, "restool prefs: %s was unreadable and has been set aside\n", path.c_str());
    });
    SetValue(args[0], args[1], args[2]);
    // The mode must be in place before Save, which then writes the store with it.
    LocalPrefs::Data().enableEncryption = *encrypt;
    LocalPrefs::Save();
    std::printf("%s\n", (*LocalPrefs::currentFile + (*encrypt ? "QN" : "") + LocalPrefs::filesExtension).c_str());
    return 0;
}

// Checks just enough of the shape for the handlers to index their arguments. "dump" needs exactly
// one folder; "set" needs at least a folder and counts the rest itself after removing the mode
// option.
int Run(const Restool::Args& args) {
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.size() >= 2 && args[0] == "set") return Set(args);
    Restool::BadCommandLine(args.empty() ? "missing sub-command" : "bad arguments");
}

// The constructor runs during static initialization, before main() looks up the group. kUsage is a
// compile-time constant, so it is ready by then.
const Restool::RestoolCommand kPrefs("prefs", kUsage, &Run);

}  // namespace
