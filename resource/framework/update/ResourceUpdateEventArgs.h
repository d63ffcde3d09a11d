/*
 * Six small record types for the progress of downloads and of resource pack entries. All follow
 * one pattern: the static Create takes a record from ReferencePool, overwrites every field and
 * returns it, const getters expose the fields, and Clear puts the record back to its empty state
 * for reuse. There are no setters, so a record keeps its values between Create and Clear. A field
 * added to one of the types has to be handled in both of those methods, or a value from an earlier
 * use could show up in a later event.
 */
#pragma once
// The records the update side raises through its events: one per resource download or apply step.
// They come from the reference pool and go back after the handlers ran.
#include <cstdint>
#include <memory>
#include <string>

#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkEventArgs.h"

namespace Travok::Managers::ResourceManagerV2::Framework::Resource {

// With RetryCount a handler can tell a repeated attempt from a first one; the progress and success
// records do not carry it.
class ResourceUpdateStartEventArgs final : public ResFrameworkEventArgs {
public:
    // The string getters hand out references into the record. After Clear the same reference reads
    // as an empty string, so a handler that needs a value later has to copy it.
    const std::string& Name() const { return m_Name; }
    const std::string& DownloadPath() const { return m_DownloadPath; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    int32_t CurrentLength() const { return m_CurrentLength; }
    int32_t ZipLength() const { return m_ZipLength; }
    int32_t RetryCount() const { return m_RetryCount; }
    // Strings come in by value and are moved on, so a caller passing a temporary pays for no copy.
    // The three strings stand side by side, and so do the three integers: swapped arguments still
    // compile, so the order has to be checked at each call.
    static std::shared_ptr<ResourceUpdateStartEventArgs> Create(std::string name, std::string downloadPath,
                                                                std::string downloadUri, int32_t currentLength,
                                                                int32_t zipLength, int32_t retryCount) {
        auto e = ReferencePool::Acquire<ResourceUpdateStartEventArgs>();
        e->m_Name = std::move(name);
        e->m_DownloadPath = std::move(downloadPath);
        e->m_DownloadUri = std::move(downloadUri);
        e->m_CurrentLength = currentLength;
        e->m_ZipLength = zipLength;
        e->m_RetryCount = retryCount;
        return e;
    }
    // A pooled record outlives the event it was made for, so the texts and counts of one resource
    // are dropped here before the record serves another.
    void Clear() override {
        m_Name.clear();
        m_DownloadPath.clear();
        m_DownloadUri.clear();
        m_CurrentLength = m_ZipLength = m_RetryCount = 0;
    }

private:
    std::string m_Name, m_DownloadPath, m_DownloadUri;
    // The zero initialisers give a newly built record the same state that Clear leaves, so new and
    // reused records look alike.
    int32_t m_CurrentLength = 0, m_ZipLength = 0, m_RetryCount = 0;
};

// A handler gets the progress by dividing CurrentLength by ZipLength: 250 of 1000 is 25 percent.
// The values are not checked here, so a ZipLength of 0 has to be caught before dividing, and an
// integer division would give 0 until the end.
class ResourceUpdateChangedEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& Name() const { return m_Name; }
    const std::string& DownloadPath() const { return m_DownloadPath; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    int32_t CurrentLength() const { return m_CurrentLength; }
    int32_t ZipLength() const { return m_ZipLength; }
    static std::shared_ptr<ResourceUpdateChangedEventArgs> Create(std::string name, std::string downloadPath,
                                                                  std::string downloadUri, int32_t currentLength,
                                                                  int32_t zipLength) {
        auto e = ReferencePool::Acquire<ResourceUpdateChangedEventArgs>();
        e->m_Name = std::move(name);
        e->m_DownloadPath = std::move(downloadPath);
        e->m_DownloadUri = std::move(downloadUri);
        e->m_CurrentLength = currentLength;
        e->m_ZipLength = zipLength;
        return e;
    }
    void Clear() override {
        m_Name.clear();
        m_DownloadPath.clear();
        m_DownloadUri.clear();
        m_CurrentLength = m_ZipLength = 0;
    }

private:
    std::string m_Name, m_DownloadPath, m_DownloadUri;
    int32_t m_CurrentLength = 0, m_ZipLength = 0;
};

// Length stands next to the packed size in place of the running length of the progress record: a
// resource of 5000 bytes may have a ZipLength of 1000.
class ResourceUpdateSuccessEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& Name() const { return m_Name; }
    const std::string& DownloadPath() const { return m_DownloadPath; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    int32_t Length() const { return m_Length; }
    int32_t ZipLength() const { return m_ZipLength; }
    static std::shared_ptr<ResourceUpdateSuccessEventArgs> Create(std::string name, std::string downloadPath,
                                                                  std::string downloadUri, int32_t length,
                                                                  int32_t zipLength) {
        auto e = ReferencePool::Acquire<ResourceUpdateSuccessEventArgs>();
        e->m_Name = std::move(name);
        e->m_DownloadPath = std::move(downloadPath);
        e->m_DownloadUri = std::move(downloadUri);
        e->m_Length = length;
        e->m_ZipLength = zipLength;
        return e;
    }
    void Clear() override {
        m_Name.clear();
        m_DownloadPath.clear();
        m_DownloadUri.clear();
        m_Length = m_ZipLength = 0;
    }

private:
    std::string m_Name, m_DownloadPath, m_DownloadUri;
    int32_t m_Length = 0, m_ZipLength = 0;
};

// Unlike the other download records, this one has no local path; the URI and the message tell what
// went wrong. RetryCount and TotalRetryCount are kept as Create was given them and are not
// compared here.
class ResourceUpdateFailureEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& Name() const { return m_Name; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    int32_t RetryCount() const { return m_RetryCount; }
    int32_t TotalRetryCount() const { return m_TotalRetryCount; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    static std::shared_ptr<ResourceUpdateFailureEventArgs> Create(std::string name, std::string downloadUri,
                                                                  int32_t retryCount, int32_t totalRetryCount,
                                                                  std::string errorMessage) {
        auto e = ReferencePool::Acquire<ResourceUpdateFailureEventArgs>();
        e->m_Name = std::move(name);
        e->m_DownloadUri = std::move(downloadUri);
        e->m_RetryCount = retryCount;
        e->m_TotalRetryCount = totalRetryCount;
        e->m_ErrorMessage = std::move(errorMessage);
        return e;
    }
    void Clear() override {
        m_Name.clear();
        m_DownloadUri.clear();
        m_RetryCount = m_TotalRetryCount = 0;
        m_ErrorMessage.clear();
    }

private:
    std::string m_Name, m_DownloadUri;
    int32_t m_RetryCount = 0, m_TotalRetryCount = 0;
    std::string m_ErrorMessage;
};

// ApplyPath and ResourcePackPath take the places that the local path and the URI have in
// ResourceUpdateSuccessEventArgs, as the source is a pack and not a download.
class ResourceApplySuccessEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& Name() const { return m_Name; }
    const std::string& ApplyPath() const { return m_ApplyPath; }
    const std::string& ResourcePackPath() const { return m_ResourcePackPath; }
    int32_t Length() const { return m_Length; }
    int32_t ZipLength() const { return m_ZipLength; }
    static std::shared_ptr<ResourceApplySuccessEventArgs> Create(std::string name, std::string applyPath,
                                                                 std::string resourcePackPath, int32_t length,
                                                                 int32_t zipLength) {
        auto e = ReferencePool::Acquire<ResourceApplySuccessEventArgs>();
        e->m_Name = std::move(name);
        e->m_ApplyPath = std::move(applyPath);
        e->m_ResourcePackPath = std::move(resourcePackPath);
        e->m_Length = length;
        e->m_ZipLength = zipLength;
        return e;
    }
    void Clear() override {
        m_Name.clear();
        m_ApplyPath.clear();
        m_ResourcePackPath.clear();
        m_Length = m_ZipLength = 0;
    }

private:
    std::string m_Name, m_ApplyPath, m_ResourcePackPath;
    int32_t m_Length = 0, m_ZipLength = 0;
};

// Carries the pack path and the message but no target path or sizes, so a handler that wants those
// must look them up by name.
class ResourceApplyFailureEventArgs final : public ResFrameworkEventArgs {
public:
    const std::string& Name() const { return m_Name; }
    const std::string& ResourcePackPath() const { return m_ResourcePackPath; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    static std::shared_ptr<ResourceApplyFailureEventArgs> Create(std::string name, std::string resourcePackPath,
                                                                 std::string errorMessage) {
        auto e = ReferencePool::Acquire<ResourceApplyFailureEventArgs>();
        e->m_Name = std::move(name);
        e->m_ResourcePackPath = std::move(resourcePackPath);
        e->m_ErrorMessage = std::move(errorMessage);
        return e;
    }
    void Clear() override {
        m_Name.clear();
        m_ResourcePackPath.clear();
        m_ErrorMessage.clear();
    }

private:
    std::string m_Name, m_ResourcePackPath, m_ErrorMessage;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework::Resource
