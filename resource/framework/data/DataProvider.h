#pragma once
// Data providers: read a data asset (a table, a configuration) through the resource manager and hand its
// asset, bytes or text to a pluggable helper for the owner T (a pointer-like type: shared_ptr, Ref...).
//
//   IDataProvider<T>      the provider as its users hold it
//   DataProvider<T>       asset and binary reads by the probe's answer; binaries inside file packs are read
//                         into one buffer shared by all providers of the same T, grown in 4096-byte blocks
//   DataProviderCreator   makes providers and reports the shared buffer's size
//
// Failures of a read go to the failure event when it has handlers and are raised otherwise. Main thread only.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "resource/framework/data/IDataProviderHelper.h"
#include "resource/framework/resource/IResourceManager.h"
#include "resource/framework/data/ReadDataEventArgs.h"
#include "resource/framework/base/ReferencePool.h"
#include "resource/framework/base/ResFrameworkException.h"
#include "resource/framework/base/Utility.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

template <typename T>
class IDataProvider {
public:
    virtual ~IDataProvider() = default;
    virtual Engine::Event<const T&, const ReadDataSuccessEventArgs&>& ReadDataSuccess() = 0;
    virtual Engine::Event<const T&, const ReadDataFailureEventArgs&>& ReadDataFailure() = 0;
    virtual Engine::Event<const T&, const ReadDataUpdateEventArgs&>& ReadDataUpdate() = 0;
    virtual Engine::Event<const T&, const ReadDataDependencyAssetEventArgs&>& ReadDataDependencyAsset() = 0;

    virtual void ReadData(const std::string& dataAssetName, int32_t priority, const ResFrameworkUserData& userData) = 0;
    void ReadData(const std::string& dataAssetName) { ReadData(dataAssetName, 0, ResFrameworkUserData()); }
    void ReadData(const std::string& dataAssetName, int32_t priority) {
        ReadData(dataAssetName, priority, ResFrameworkUserData());
    }
    void ReadData(const std::string& dataAssetName, const ResFrameworkUserData& userData) {
        ReadData(dataAssetName, 0, userData);
    }

    virtual bool ParseData(const std::string& dataString, const ResFrameworkUserData& userData) = 0;
    bool ParseData(const std::string& dataString) { return ParseData(dataString, ResFrameworkUserData()); }
    // A missing array (no data) raises "Data bytes is invalid.".
    virtual bool ParseData(std::span<const uint8_t> dataBytes, int32_t startIndex, int32_t length,
                           const ResFrameworkUserData& userData) = 0;
    bool ParseData(std::span<const uint8_t> dataBytes) {
        return ParseData(dataBytes, 0, static_cast<int32_t>(dataBytes.size()), ResFrameworkUserData());
    }
    bool ParseData(std::span<const uint8_t> dataBytes, const ResFrameworkUserData& userData) {
        return ParseData(dataBytes, 0, static_cast<int32_t>(dataBytes.size()), userData);
    }
    bool ParseData(std::span<const uint8_t> dataBytes, int32_t startIndex, int32_t length) {
        return ParseData(dataBytes, startIndex, length, ResFrameworkUserData());
    }
};

template <typename T>
class DataProvider final : public IDataProvider<T>, public std::enable_shared_from_this<DataProvider<T>> {
public:
    static constexpr int32_t BlockSize = 1024 * 4;
    using IDataProvider<T>::ReadData;
    using IDataProvider<T>::ParseData;

    explicit DataProvider(T owner) : m_Owner(std::move(owner)) {}

    static int32_t CachedBytesSize() { return static_cast<int32_t>(s_CachedBytes().size()); }

    Engine::Event<const T&, const ReadDataSuccessEventArgs&>& ReadDataSuccess() override {
        return m_ReadDataSuccessEventHandler;
    }
    Engine::Event<const T&, const ReadDataFailureEventArgs&>& ReadDataFailure() override {
        return m_ReadDataFailureEventHandler;
    }
    Engine::Event<const T&, const ReadDataUpdateEventArgs&>& ReadDataUpdate() override { return m_ReadDataUpdateEventHandler; }
    Engine::Event<const T&, const ReadDataDependencyAssetEventArgs&>& ReadDataDependencyAsset() override {
        return m_ReadDataDependencyAssetEventHandler;
    }

    void SetResourceManager(std::shared_ptr<Resource::IResourceManager> resourceManager) {
        if (!resourceManager) throw ResFrameworkException("Resource manager is invalid.");
        m_ResourceManager = std::move(resourceManager);
    }
    void SetDataProviderHelper(std::shared_ptr<IDataProviderHelper<T>> dataProviderHelper) {
        if (!dataProviderHelper) throw ResFrameworkException("Data provider helper is invalid.");
        m_DataProviderHelper = std::move(dataProviderHelper);
    }

    void ReadData(const std::string& dataAssetName, int32_t priority, const ResFrameworkUserData& userData) override {
        if (!m_ResourceManager) throw ResFrameworkException("You must set resource manager first.");
        if (!m_DataProviderHelper) throw ResFrameworkException("You must set data provider helper first.");
        const Resource::HasAssetResult result = m_ResourceManager->HasAsset(dataAssetName);
        switch (result) {
            case Resource::HasAssetResult::AssetOnDisk:
            case Resource::HasAssetResult::AssetOnFileSystem:
                m_ResourceManager->LoadAsset(dataAssetName, priority, AssetCallbacks(), userData);
                return;
            case Resource::HasAssetResult::BinaryOnDisk:
                m_ResourceManager->LoadBinary(dataAssetName, BinaryCallbacks(), userData);
                return;
            case Resource::HasAssetResult::BinaryOnFileSystem: {
                const int32_t length = m_ResourceManager->GetBinaryLength(dataAssetName);
                EnsureCachedBytesSize(length);
                std::vector<uint8_t>& buffer = s_CachedBytes();
                if (m_ResourceManager->LoadBinaryFromFileSystem(dataAssetName, std::span<uint8_t>(buffer), 0, length) !=
                    length)
                    throw ResFrameworkException(
                        Utility::Text::Format("Load binary '{0}' from file system with internal error.", dataAssetName));
                if (!m_DataProviderHelper->ReadData(m_Owner, dataAssetName,
                                                    std::span<const uint8_t>(buffer.data(), static_cast<size_t>(length)),
                                                    0, length, userData))
                    throw ResFrameworkException(Utility::Text::Format(
                        "Load data failure in data provider helper, data asset name '{0}'.", dataAssetName));
                RaiseSuccess(dataAssetName, 0.0f, userData);
                return;
            }
            default:
                throw ResFrameworkException(Utility::Text::Format("Data asset '{0}' is '{1}'.", dataAssetName, result));
        }
    }

    bool ParseData(const std::string& dataString, const ResFrameworkUserData& userData) override {
        if (!m_DataProviderHelper) throw ResFrameworkException("You must set data helper first.");
        try {
            return m_DataProviderHelper->ParseData(m_Owner, dataString, userData);
        } catch (const ResFrameworkException&) {
            throw;
        } catch (const std::exception& e) {
            throw ResFrameworkException(Utility::Text::Format("Can not parse data string with exception '{0}'.", e.what()));
        }
    }

    bool ParseData(std::span<const uint8_t> dataBytes, int32_t startIndex, int32_t length,
                   const ResFrameworkUserData& userData) override {
        if (!m_DataProviderHelper) throw ResFrameworkException("You must set data helper first.");
        if (dataBytes.data() == nullptr) throw ResFrameworkException("Data bytes is invalid.");
        if (startIndex < 0 || length < 0 ||
            static_cast<int64_t>(startIndex) + static_cast<int64_t>(length) > static_cast<int64_t>(dataBytes.size()))
            throw ResFrameworkException("Start index or length is invalid.");
        try {
            return m_DataProviderHelper->ParseData(m_Owner, dataBytes, startIndex, length, userData);
        } catch (const ResFrameworkException&) {
            throw;
        } catch (const std::exception& e) {
            throw ResFrameworkException(Utility::Text::Format("Can not parse data bytes with exception '{0}'.", e.what()));
        }
    }

    // Grows the shared buffer to hold n bytes, in whole 4096-byte blocks.
    static void EnsureCachedBytesSize(int32_t ensureSize) {
        if (ensureSize < 0) throw ResFrameworkException("Ensure size is invalid.");
        std::vector<uint8_t>& buffer = s_CachedBytes();
        if (buffer.size() >= static_cast<size_t>(ensureSize)) return;
        const int64_t size = (static_cast<int64_t>(ensureSize) + BlockSize - 1) / BlockSize * BlockSize;
        buffer.assign(static_cast<size_t>(size), 0);
    }

private:
    static std::vector<uint8_t>& s_CachedBytes() {
        static std::vector<uint8_t> s_Bytes;
        return s_Bytes;
    }

    // The callbacks hold the provider weakly: a provider dropped meanwhile answers nothing.
    Resource::LoadAssetCallbacks AssetCallbacks() {
        std::weak_ptr<DataProvider> weak = this->weak_from_this();
        return Resource::LoadAssetCallbacks(
            [weak](const std::string& name, const ResFrameworkObject& asset, float duration, const ResFrameworkUserData& data) {
                if (auto self = weak.lock()) self->OnLoadAssetSuccess(name, asset, duration, data);
            },
            [weak](const std::string& name, Resource::LoadResourceStatus status, const std::string& message,
                   const ResFrameworkUserData& data) {
                if (auto self = weak.lock()) self->OnLoadFailure(name, status, message, data);
            },
            [weak](const std::string& name, float progress, const ResFrameworkUserData& data) {
                if (auto self = weak.lock()) self->OnLoadUpdate(name, progress, data);
            },
            [weak](const std::string& name, const std::string& dependency, int32_t loaded, int32_t total,
                   const ResFrameworkUserData& data) {
                if (auto self = weak.lock()) self->OnLoadDependency(name, dependency, loaded, total, data);
            });
    }
    Resource::LoadBinaryCallbacks BinaryCallbacks() {
        std::weak_ptr<DataProvider> weak = this->weak_from_this();
        return Resource::LoadBinaryCallbacks(
            [weak](const std::string& name, const std::vector<uint8_t>& bytes, float duration, const ResFrameworkUserData& data) {
                if (auto self = weak.lock()) self->OnLoadBinarySuccess(name, bytes, duration, data);
            },
            [weak](const std::string& name, Resource::LoadResourceStatus status, const std::string& message,
                   const ResFrameworkUserData& data) {
                if (auto self = weak.lock()) self->OnLoadFailure(name, status, message, data);
            });
    }

    void RaiseSuccess(const std::string& name, float duration, const ResFrameworkUserData& userData) {
        auto e = ReadDataSuccessEventArgs::Create(name, duration, userData);
        m_ReadDataSuccessEventHandler.Invoke(m_Owner, *e);
        ReferencePool::Release(e);
    }
    // To the failure handlers when there are any; raised otherwise.
    void Fail(const std::string& name, const std::string& message, const ResFrameworkUserData& userData) {
        if (m_ReadDataFailureEventHandler.IsEmpty()) throw ResFrameworkException(message);
        auto e = ReadDataFailureEventArgs::Create(name, message, userData);
        m_ReadDataFailureEventHandler.Invoke(m_Owner, *e);
        ReferencePool::Release(e);
    }

    void OnLoadAssetSuccess(const std::string& name, const ResFrameworkObject& asset, float duration,
                            const ResFrameworkUserData& userData) {
        struct Release {
            DataProvider& self;
            const ResFrameworkObject& asset;
            ~Release() { self.m_DataProviderHelper->ReleaseDataAsset(self.m_Owner, asset); }
        } release{*this, asset};
        std::string failure;
        try {
            if (!m_DataProviderHelper->ReadData(m_Owner, name, asset, userData))
                throw ResFrameworkException(
                    Utility::Text::Format("Load data failure in data provider helper, data asset name '{0}'.", name));
            RaiseSuccess(name, duration, userData);
            return;
        } catch (const std::exception& e) {
            if (m_ReadDataFailureEventHandler.IsEmpty()) throw;
            failure = e.what();
        }
        Fail(name, failure, userData);
    }

    void OnLoadBinarySuccess(const std::string& name, const std::vector<uint8_t>& bytes, float duration,
                             const ResFrameworkUserData& userData) {
        std::string failure;
        try {
            if (!m_DataProviderHelper->ReadData(m_Owner, name, std::span<const uint8_t>(bytes), 0,
                                                static_cast<int32_t>(bytes.size()), userData))
                throw ResFrameworkException(
                    Utility::Text::Format("Load data failure in data provider helper, data asset name '{0}'.", name));
            RaiseSuccess(name, duration, userData);
            return;
        } catch (const std::exception& e) {
            if (m_ReadDataFailureEventHandler.IsEmpty()) throw;
            failure = e.what();
        }
        Fail(name, failure, userData);
    }

    void OnLoadFailure(const std::string& name, Resource::LoadResourceStatus status, const std::string& message,
                       const ResFrameworkUserData& userData) {
        Fail(name,
             Utility::Text::Format("Load data failure, data asset name '{0}', status '{1}', error message '{2}'.", name,
                                   status, message),
             userData);
    }

    void OnLoadUpdate(const std::string& name, float progress, const ResFrameworkUserData& userData) {
        if (m_ReadDataUpdateEventHandler.IsEmpty()) return;
        auto e = ReadDataUpdateEventArgs::Create(name, progress, userData);
        m_ReadDataUpdateEventHandler.Invoke(m_Owner, *e);
        ReferencePool::Release(e);
    }

    void OnLoadDependency(const std::string& name, const std::string& dependency, int32_t loaded, int32_t total,
                          const ResFrameworkUserData& userData) {
        if (m_ReadDataDependencyAssetEventHandler.IsEmpty()) return;
        auto e = ReadDataDependencyAssetEventArgs::Create(name, dependency, loaded, total, userData);
        m_ReadDataDependencyAssetEventHandler.Invoke(m_Owner, *e);
        ReferencePool::Release(e);
    }

    T m_Owner;
    std::shared_ptr<Resource::IResourceManager> m_ResourceManager;
    std::shared_ptr<IDataProviderHelper<T>> m_DataProviderHelper;
    Engine::Event<const T&, const ReadDataSuccessEventArgs&> m_ReadDataSuccessEventHandler;
    Engine::Event<const T&, const ReadDataFailureEventArgs&> m_ReadDataFailureEventHandler;
    Engine::Event<const T&, const ReadDataUpdateEventArgs&> m_ReadDataUpdateEventHandler;
    Engine::Event<const T&, const ReadDataDependencyAssetEventArgs&> m_ReadDataDependencyAssetEventHandler;
};

class DataProviderCreator {
public:
    template <typename T>
    static int32_t CachedBytesSize() {
        return DataProvider<T>::CachedBytesSize();
    }

    template <typename T>
    static std::shared_ptr<IDataProvider<T>> Create(T owner, std::shared_ptr<Resource::IResourceManager> resourceManager,
                                                    std::shared_ptr<IDataProviderHelper<T>> dataProviderHelper) {
        if (!owner) throw ResFrameworkException("Owner is invalid.");
        if (!resourceManager) throw ResFrameworkException("Resource manager is invalid.");
        if (!dataProviderHelper) throw ResFrameworkException("Data provider helper is invalid.");
        auto provider = std::make_shared<DataProvider<T>>(std::move(owner));
        provider->SetResourceManager(std::move(resourceManager));
        provider->SetDataProviderHelper(std::move(dataProviderHelper));
        return provider;
    }
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
