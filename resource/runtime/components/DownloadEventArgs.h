/*
 * Defines the records that DownloadComponent passes to its subscribers. Each handler calls Create
 * with the module's record, which takes an object from the reference pool and copies the values
 * into it, so the result doesn't depend on the module's record afterwards. Start, update and
 * success carry the same data and share one template, while failure has an error message in place
 * of a length and stands alone. The fields are private with read-only accessors, so subscribers
 * can't alter a record through them.
 */
#pragma once
// The download component's records: engine-side twins of the download module's records, each with its
// fixed event id. Subscribers may keep them (they are not returned to the pool).
#include <cstdint>
#include <memory>
#include <string>

#include "resource/framework/download/DownloadEventArgs.h"
#include "resource/framework/base/ResFrameworkEventArgs.h"
#include "resource/runtime/components/UpdateSupport.h"

namespace Travok::Managers::ResourceManagerV2::Runtime {

// Self is the concrete record, needed so that Create can acquire and return that very type. Source
// is the module's record and must offer the five accessors that Create reads.
template <typename Self, typename Source>
class DownloadComponentEventArgs : public Framework::Event::GameEventArgs {
public:
    int32_t SerialId() const { return m_SerialId; }
    const std::string& DownloadPath() const { return m_DownloadPath; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    int32_t CurrentLength() const { return m_CurrentLength; }
    const Framework::ResFrameworkUserData& UserData() const { return m_UserData; }

    // The five assignments cover every field of the record, so nothing from an earlier use of a
    // pooled object can show through. A new field has to be added here and in Clear.
    static std::shared_ptr<Self> Create(const Source& e) {
        auto self = Framework::ReferencePool::Acquire<Self>();
        self->m_SerialId = e.SerialId();
        self->m_DownloadPath = e.DownloadPath();
        self->m_DownloadUri = e.DownloadUri();
        self->m_CurrentLength = e.CurrentLength();
        self->m_UserData = e.UserData();
        return self;
    }
    // Puts the fields back to their initial values. Dropping the user data also releases this
    // record's hold on whatever the caller attached to the download.
    void Clear() override {
        m_SerialId = 0;
        m_DownloadPath.clear();
        m_DownloadUri.clear();
        m_CurrentLength = 0;
        m_UserData.reset();
    }

private:
    int32_t m_SerialId = 0;
    std::string m_DownloadPath;
    std::string m_DownloadUri;
    int32_t m_CurrentLength = 0;
    Framework::ResFrameworkUserData m_UserData;
};

// The base names its own type as Self and the module's record of the same name as Source; the
// namespace is what tells the two apart.
class DownloadStartEventArgs final
    : public DownloadComponentEventArgs<DownloadStartEventArgs, Framework::Download::DownloadStartEventArgs> {
public:
    // Computed at compile time from the text, not from the class itself. Each record needs its own
    // text, or two kinds of event would share an id.
    static constexpr int32_t EventId = EventIdOf("Travok.Managers.ResourceManagerV2.Runtime.DownloadStartEventArgs");
    int32_t Id() const override { return EventId; }
};

class DownloadUpdateEventArgs final
    : public DownloadComponentEventArgs<DownloadUpdateEventArgs, Framework::Download::DownloadUpdateEventArgs> {
public:
    static constexpr int32_t EventId = EventIdOf("Travok.Managers.ResourceManagerV2.Runtime.DownloadUpdateEventArgs");
    int32_t Id() const override { return EventId; }
};

// CurrentLength comes from the module's success record, just as it does for start and update.
class DownloadSuccessEventArgs final
    : public DownloadComponentEventArgs<DownloadSuccessEventArgs, Framework::Download::DownloadSuccessEventArgs> {
public:
    static constexpr int32_t EventId = EventIdOf("Travok.Managers.ResourceManagerV2.Runtime.DownloadSuccessEventArgs");
    int32_t Id() const override { return EventId; }
};

// Can't use the shared template, whose Create calls CurrentLength on the source; this record
// copies ErrorMessage instead.
class DownloadFailureEventArgs final : public Framework::Event::GameEventArgs {
public:
    static constexpr int32_t EventId = EventIdOf("Travok.Managers.ResourceManagerV2.Runtime.DownloadFailureEventArgs");
    int32_t Id() const override { return EventId; }

    int32_t SerialId() const { return m_SerialId; }
    const std::string& DownloadPath() const { return m_DownloadPath; }
    const std::string& DownloadUri() const { return m_DownloadUri; }
    const std::string& ErrorMessage() const { return m_ErrorMessage; }
    const Framework::ResFrameworkUserData& UserData() const { return m_UserData; }

    // Same pattern as the template's Create: all five fields are overwritten on the acquired
    // object before it is handed out.
    static std::shared_ptr<DownloadFailureEventArgs> Create(const Framework::Download::DownloadFailureEventArgs& e) {
        auto self = Framework::ReferencePool::Acquire<DownloadFailureEventArgs>();
        self->m_SerialId = e.SerialId();
        self->m_DownloadPath = e.DownloadPath();
        self->m_DownloadUri = e.DownloadUri();
        self->m_ErrorMessage = e.ErrorMessage();
        self->m_UserData = e.UserData();
        return self;
    }
    // Must cover the same fields as Create, including the error message.
    void Clear() override {
        m_SerialId = 0;
        m_DownloadPath.clear();
        m_DownloadUri.clear();
        m_ErrorMessage.clear();
        m_UserData.reset();
    }

private:
    int32_t m_SerialId = 0;
    std::string m_DownloadPath;
    std::string m_DownloadUri;
    std::string m_ErrorMessage;
    Framework::ResFrameworkUserData m_UserData;
};

}  // namespace Travok::Managers::ResourceManagerV2::Runtime
