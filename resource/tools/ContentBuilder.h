#pragma once
// ContentBuilder: makes, from a folder of resource files, what a content server serves and what an
// application package carries:
//
//   content folder   the updatable list (GFU) gzipped under "ResFrameworkVersion.{hash:x8}.dat", every
//                    resource under "{raw name}.{hash:x8}.dat" (gzipped unless told otherwise), and
//                    "version.json" with the list's lengths and hash codes for the version document
//   package folder   the package list (GFP, "ResFrameworkVersion.dat"), the read-only list (GFR,
//                    "ResFrameworkList.dat"), the built-in copy of the remote list ("RemoteVersion.dat") and
//                    the shipped resources, loose or in their file packs
//
// Every file below the source folder is one resource: name = its path without extension (lower case),
// extension = its extension (or "dat"), one asset "assets/<path>" (lower case), load type LoadFromBinary.
// An optional "content.json" in the source folder changes that per file:
//   {"resources": {"ui/a.png": {"loadType": 1, "fileSystem": "ui", "groups": ["base"], "compress": false,
//                               "shipped": false, "assets": ["assets/ui/a.png"], "variant": "en"}}}
// With a signing key, the code payloads of "<source>/hotdll" (version.dat and every payload it names) are signed
// first: the manifest "hotdll/codemanifest.dat" (resource version, name and SHA-256 of each unscrambled payload,
// an Ed25519 signature) is written into that folder, so it is listed and served with the payloads.
// A tool: used by restool, the tests and the demo, never by the running system.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Travok::Managers::ResourceManagerV2::Runtime {

struct ContentBuildOptions {
    std::string sourceFolder;
    std::string outputFolder;
    // Empty: "<output>/package".
    std::string packageFolder;
    std::string applicableGameVersion;
    std::string internalResourceVersion;
    // PEM text of an Ed25519 private key; empty: the code payloads are not signed.
    std::string signingKeyPem;
    // Gzip level of the served files and the list (0 stores, 1 is fastest, 12 smallest). A large file that
    // does not compress is stored whatever the level.
    int compressionLevel = 1;
    // Called after each source file is read, hashed, compressed and written, with the number done and the total.
    std::function<void(size_t done, size_t total)> progress;
};

struct ContentBuildResult {
    int32_t versionListLength = 0;
    int32_t versionListHashCode = 0;
    int32_t versionListZipLength = 0;
    int32_t versionListZipHashCode = 0;
    std::string versionListFileName;
    int32_t resourceCount = 0;
    int64_t totalZipLength = 0;
    std::string internalResourceVersion;
    int32_t signedPayloadCount = -1;  // -1: not signed
    // The version document's fields as JSON.
    std::string ToJson() const;
};

class ContentBuilder {
public:
    // Raises Engine::IOException or ArgumentException (bad manifest, unsafe names) with the reason. The output
    // (and a package folder outside it) is built beside its place and replaces the old one whole on success; a
    // failure leaves the old output as it was. Files are not flushed one by one: as with a copy, a crash soon
    // after a build may lose some of it (`restool content verify` tells).
    static ContentBuildResult Build(const ContentBuildOptions& options);

    // Writes "<hotdllFolder>/codemanifest.dat" for version.dat's payloads (scrambled with the launcher's addend)
    // and gives their number. Raises Engine::IOException for a missing or damaged version.dat or payload, and
    // ArgumentException for a key that is not a PEM Ed25519 private key or a name that is not a plain file name.
    static int32_t SignCodePayloads(const std::string& hotdllFolder, const std::string& resourceVersion,
                                    const std::string& privateKeyPem);

private:
    static ContentBuildResult BuildInto(const ContentBuildOptions& options);
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
