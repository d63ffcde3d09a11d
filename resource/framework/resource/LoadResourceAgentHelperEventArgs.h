/*
 * Declares one record type per kind of helper report: progress, bundle read from file, raw bytes
 * read, bundle parsed from bytes, load finished, and error. A record is filled only through its
 * static Create and read through const getters, so handlers that get it as a const reference can't
 * change what the next handler sees. Getters for objects, bytes and text return references into
 * the record, which stop being meaningful once Clear has run. A handler that needs such a value
 * later has to copy it while it is being called.
 */
#pragma once
// The records the engine-side load-agent helper reports with. Each comes from the reference pool through
// Create and goes back after its handlers ran.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource/framework/resource/LoadResourceStatus.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkEventArgs.h"
#include "resource/framework/base/ResFrameworkObject.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

class LoadResourceAgentHelperUpdateEventArgs final : public ResFrameworkEventArgs {
public:
    LoadResourceProgress Type() const { return m_Type; }
    float Progress() const { return m_Progress; }
    static std::shared_ptr<LoadResourceAgentHelperUpdateEventArgs> Create(LoadResourceProgress type, float progress);
    void Clear() override;

private:
    // The initial values match what Clear restores, so a new record and a reused one start out
    // alike.
    LoadResourceProgress m_Type = LoadResourceProgress::Unknown;
    float m_Progress = 0;
};

class LoadResourceAgentHelperReadFileCompleteEventArgs final : public ResFrameworkEventArgs {
public:
    // The asset bundle read from a file.
    const ResFrameworkObject& Resource() const { return m_Resource; }
    static std::shared_ptr<LoadResourceAgentHelperReadFileCompleteEventArgs> Create(ResFrameworkObject resource);
    void Clear() override;

private:
    ResFrameworkObject m_Resource;
};

class LoadResourceAgentHelperReadBytesCompleteEventArgs final : public ResFrameworkEventArgs {
public:
    // Refers to the record's own buffer without copying it. Code that decrypts in place or parses
    // later needs its own copy, since the view is const and ends with Clear.
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    // Carried unchanged from Create to the handler; the record itself takes no decision on it.
    bool Rapidly() const { return m_rapidly; }
    static std::shared_ptr<LoadResourceAgentHelperReadBytesCompleteEventArgs> Create(std::vector<uint8_t> bytes,
                                                                                     bool rapidly);
    void Clear() override;

private:
    // Owns the bytes, because Create takes the vector by value and moves it in.
    std::vector<uint8_t> m_Bytes;
    bool m_rapidly = false;
};

class LoadResourceAgentHelperParseBytesCompleteEventArgs final : public ResFrameworkEventArgs {
public:
    // The asset bundle made from bytes.
    const ResFrameworkObject& Resource() const { return m_Resource; }
    static std::shared_ptr<LoadResourceAgentHelperParseBytesCompleteEventArgs> Create(ResFrameworkObject resource);
    void Clear() override;

private:
    ResFrameworkObject m_Resource;
};

class LoadResourceAgentHelperLoadCompleteEventArgs final : public ResFrameworkEventArgs {
public:
    const ResFrameworkObject& Asset() const { return m_Asset; }
    // May be empty, and holds the main asset too if the creator passed it without asking for the
    // filter.
    const std::vector<ResFrameworkObject>& SubAsset() const { return m_SubAsset; }
    bool LoadResourceAll() const { return m_LoadResourceAll; }
    // With rawSubAssets set, the main asset is filtered out of the sub-assets (order kept).
    static std::shared_ptr<LoadResourceAgentHelperLoadCompleteEventArgs> Create(ResFrameworkObject asset,
                                                                                std::vector<ResFrameworkObject> subAssets,
                                                                                bool loadResourceAll, bool rawSubAssets);
    // Empties every field, so a pooled record keeps no loaded asset alive.
    void Clear() override;

private:
    ResFrameworkObject m_Asset;
    std::vector<ResFrameworkObject> m_SubAsset;
    bool m_LoadResourceAll = false;
};

class LoadResourceAgentHelperErrorEventArgs final : public ResFrameworkEventArgs {
public:
    // Success is merely the value of an empty record here; a filled one carries the status handed
    // to Create, which is not checked.
    LoadResourceStatus Status() const { return m_Status; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    static std::shared_ptr<LoadResourceAgentHelperErrorEventArgs> Create(LoadResourceStatus status,
                                                                         std::string errorMessage);
    void Clear() override;

private:
    LoadResourceStatus m_Status = LoadResourceStatus::Success;
    std::string m_ErrorMessage;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
