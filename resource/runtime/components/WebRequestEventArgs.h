/*
 * Turns the web-request module's start, success and failure records into events of the runtime
 * layer. Create takes a module record and the user data to attach, fills an object acquired from
 * the reference pool and returns it under shared ownership. From then on the fields are read
 * through const getters, and Clear puts them back to their empty state. The serial id and the
 * request address are carried over unchanged in all three types.
 */
#pragma once
// The web-request component's records: engine-side twins of the module's records, each with its fixed
// event id, carrying the caller's own user data. Subscribers may keep them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource/framework/base/ResFrameworkEventArgs.h"
#include "resource/framework/webrequest/WebRequestEventArgs.h"
#include "resource/runtime/components/UpdateSupport.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

class WebRequestStartEventArgs final : public Framework::Event::GameEventArgs {
public:
    // Computed at compile time from the full type name, so the string has to differ from those of
    // the other records. Changing it changes what Id() returns as well.
    static constexpr int32_t EventId = EventIdOf("Travok.Managers.ResourceManagerV2.Runtime.WebRequestStartEventArgs");
    int32_t Id() const override { return EventId; }
    int32_t SerialId() const { return m_SerialId; }
    const std::string& WebRequestUri() const { return m_WebRequestUri; }
    const Framework::ResFrameworkUserData& UserData() const { return m_UserData; }

    // The user data comes in separately rather than being read from e, and is taken by value so
    // that it can be moved into place. Every field is assigned, so nothing from an earlier use of
    // the object shows through.
    static std::shared_ptr<WebRequestStartEventArgs> Create(const Framework::WebRequest::WebRequestStartEventArgs& e,
                                                            Framework::ResFrameworkUserData userData) {
        auto self = Framework::ReferencePool::Acquire<WebRequestStartEventArgs>();
        self->m_SerialId = e.SerialId();
        self->m_WebRequestUri = e.WebRequestUri();
        self->m_UserData = std::move(userData);
        return self;
    }
    void Clear() override {
        m_SerialId = 0;
        m_WebRequestUri.clear();
        // Lets go of the caller's data, which an idle record would otherwise go on holding.
        m_UserData.reset();
    }

private:
    int32_t m_SerialId = 0;
    std::string m_WebRequestUri;
    Framework::ResFrameworkUserData m_UserData;
};

class WebRequestSuccessEventArgs final : public Framework::Event::GameEventArgs {
public:
    static constexpr int32_t EventId = EventIdOf("Travok.Managers.ResourceManagerV2.Runtime.WebRequestSuccessEventArgs");
    int32_t Id() const override { return EventId; }
    int32_t SerialId() const { return m_SerialId; }
    const std::string& WebRequestUri() const { return m_WebRequestUri; }
    const Framework::ResFrameworkUserData& UserData() const { return m_UserData; }
    // Answers an empty vector when there is no body, so callers need no null check. The fallback
    // is static because a reference is returned and must outlive the call. An absent body and a
    // zero-length one look alike here; WebResponseBytesShared tells them apart.
    const std::vector<uint8_t>& GetWebResponseBytes() const {
        static const std::vector<uint8_t> kNone;
        return m_WebResponseBytes ? *m_WebResponseBytes : kNone;
    }
    const Framework::WebRequest::WebResponseBytes& WebResponseBytesShared() const { return m_WebResponseBytes; }

    static std::shared_ptr<WebRequestSuccessEventArgs> Create(const Framework::WebRequest::WebRequestSuccessEventArgs& e,
                                                              Framework::ResFrameworkUserData userData) {
        auto self = Framework::ReferencePool::Acquire<WebRequestSuccessEventArgs>();
        self->m_SerialId = e.SerialId();
        self->m_WebRequestUri = e.WebRequestUri();
        // Takes the holder and not the bytes behind it, so an absent body stays absent.
        self->m_WebResponseBytes = e.WebResponseBytesShared();
        self->m_UserData = std::move(userData);
        return self;
    }
    void Clear() override {
        m_SerialId = 0;
        m_WebRequestUri.clear();
        // A reference obtained earlier from GetWebResponseBytes must not be used after this, as
        // the record may have been the last holder of the bytes.
        m_WebResponseBytes.reset();
        m_UserData.reset();
    }

private:
    int32_t m_SerialId = 0;
    std::string m_WebRequestUri;
    Framework::WebRequest::WebResponseBytes m_WebResponseBytes;
    Framework::ResFrameworkUserData m_UserData;
};

class WebRequestFailureEventArgs final : public Framework::Event::GameEventArgs {
public:
    static constexpr int32_t EventId = EventIdOf("Travok.Managers.ResourceManagerV2.Runtime.WebRequestFailureEventArgs");
    int32_t Id() const override { return EventId; }
    int32_t SerialId() const { return m_SerialId; }
    const std::string& WebRequestUri() const { return m_WebRequestUri; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    const Framework::ResFrameworkUserData& UserData() const { return m_UserData; }

    static std::shared_ptr<WebRequestFailureEventArgs> Create(const Framework::WebRequest::WebRequestFailureEventArgs& e,
                                                              Framework::ResFrameworkUserData userData) {
        auto self = Framework::ReferencePool::Acquire<WebRequestFailureEventArgs>();
        self->m_SerialId = e.SerialId();
        self->m_WebRequestUri = e.WebRequestUri();
        // Copied into the record's own string, so the text stays readable after the module's
        // record is gone.
        self->m_ErrorMessage = e.ErrorMessage();
        self->m_UserData = std::move(userData);
        return self;
    }
    void Clear() override {
        m_SerialId = 0;
        m_WebRequestUri.clear();
        m_ErrorMessage.clear();
        m_UserData.reset();
    }

private:
    int32_t m_SerialId = 0;
    std::string m_WebRequestUri;
    std::string m_ErrorMessage;
    Framework::ResFrameworkUserData m_UserData;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
