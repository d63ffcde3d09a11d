// The SDK's server-list and role service ("rolmesh"): queries by account and package, role reports from the
// role record the game code fills, and the query results.
#include "platform/sdk/SDKAgent.h"

#include "platform/sdk/SDKManager.h"
#include "platform/sdk/SDKPlatform.h"
#include "platform/sdk/bridge/Velkit.h"
#include "platform/tracing/PlayerReportInfo.h"

namespace Travok::Daxel::SDK {

using Modules::Update::PlayerReportInfo;
using VelkitV4::SdkParams;
using VelkitV4::Velkit;

namespace {

std::shared_ptr<SDKPlatform> Platform() { return SDKPlatform::GetInstance(); }

// Builds the members shared by the rolmesh requests, in a fixed order: "opid", then "opgameid" if
// asked for, "qn_game_id", and "tallow_user_id" if asked for. The queries want the operator game
// id; the role reports leave it out.
SdkParams Ids(bool withOpGameId, bool withUser) {
    auto& p = *Platform();
    SdkParams params{{"opid", p.GetopId()}};
    if (withOpGameId) params.Add("opgameid", p.GetOpGameId());
    params.Add("qn_game_id", p.GetGameId());
    if (withUser) params.Add("tallow_user_id", p.GetTallowUserId());
    return params;
}

// An empty package id leaves the member out of the request instead of sending it as "".
void AddPackage(SdkParams& params, const std::string& packageId) {
    if (!packageId.empty()) params.Add("packageId", packageId);
}

// Sends a request and returns without a result. The answer comes back later through
// OnROLMESHCallBack, which picks its branch by this same method name, so the two spellings have to
// agree.
void Send(const char* method, const SdkParams& params) { Velkit::getInstance().Invoke("rolmesh", method, params); }

// The role report members; the time member, when named, is the local clock's whole seconds.
SdkParams RoleReport(const char* timeKey) {
    SdkParams params = Ids(false, true);
    params.Add("level", PlayerReportInfo::role_level);
    params.Add("role_id", PlayerReportInfo::role_id);
    params.Add("role_name", PlayerReportInfo::role_name);
    params.Add("role_abTypes", PlayerReportInfo::role_abTypes);
    params.Add("server_id", PlayerReportInfo::server_id);
    params.Add("vip_grade", PlayerReportInfo::vip_level);
    params.Add("roleCreateTime", PlayerReportInfo::role_create_time);
    // Null means the report carries no time member, as for creating and deleting a role.
    if (timeKey != nullptr) {
        // The role service reads the local clock's seconds (no zone correction), unlike the UTC reports.
        const int64_t ms = Gameplay::Managers::SDKManager::GetTimestamp();
        // Rounds towards minus infinity, where plain division would round towards zero: 1999 ms
        // gives "1", -1 ms gives "-1" instead of "0", and -1001 ms gives "-2". The value goes out
        // as text.
        params.Add(timeKey, std::to_string(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000)));
    }
    return params;
}

}  // namespace

void SDKAgent::QueryServerMap(const std::string& packageId) {
    SdkParams params = Ids(true, false);
    AddPackage(params, packageId);
    params.Add("pageNo", std::string("1"));
    params.Add("pageSize", std::string("1"));
    Send("queryServers", params);
}

void SDKAgent::QueryRecoServerMap(const std::string& packageId) {
    SdkParams params = Ids(true, false);
    AddPackage(params, packageId);
    params.Add("pageNo", std::string("1"));
    params.Add("pageSize", std::string("1"));
    // The one member that sets this request apart from queryServers.
    params.Add("isCache", std::string("1"));
    Send("queryRecoServers", params);
}

// The two role queries add the user id, since their answer depends on the account; the two server
// queries do without it.
void SDKAgent::QueryLastRole(const std::string& packageId) {
    SdkParams params = Ids(true, true);
    AddPackage(params, packageId);
    Send("queryLastRole", params);
}

void SDKAgent::QueryRoleMap(const std::string& packageId) {
    SdkParams params = Ids(true, true);
    AddPackage(params, packageId);
    Send("queryRoles", params);
}

void SDKAgent::ROLMESHEnterGame() { Send("enterGame", RoleReport("roleLoginTime")); }
void SDKAgent::ROLMESHCreateRole() { Send("createRole", RoleReport(nullptr)); }
void SDKAgent::ROLMESHUpdateRole() { Send("updateRole", RoleReport("roleUpdateTime")); }
// The method is "deleteRoleNew", and the callback branch below tests for that exact name.
void SDKAgent::ROLMESHDeleteRole() { Send("deleteRoleNew", RoleReport(nullptr)); }

void SDKAgent::SetROLMESHUpdateInterval(int32_t interval) {
    Send("setUpdateInterval", SdkParams{{"seconds", interval}});
}

// Works on the decoded answer and picks a branch by method name; a name with no branch is dropped
// silently.
void SDKAgent::OnROLMESHCallBack(const std::string&, const std::string& funcName, const Payload::Json& p) {
    if (funcName == "queryServers") {
        const int32_t code = Payload::AsInt(Payload::Member(p, "code"));
        // Read before the code is tested, so an answer without "msg" raises whatever its code is,
        // and neither result call is made.
        const Payload::Json& m = Payload::Member(p, "msg");
        // An empty list counts as a failure: code 1 with totalCount 0 takes the failed path. With
        // any other code totalCount is not read at all, so it may be missing then.
        if (code != 1 || Payload::AsInt(Payload::Member(m, "totalCount")) <= 0)
            Platform()->OnVelkitQueryServerMapFailed();
        else
            Platform()->OnVelkitQueryServerMapSuccess(Payload::JsonOf(m));
    } else if (funcName == "queryRecoServers") {
        const int32_t code = Payload::AsInt(Payload::Member(p, "code"));
        const Payload::Json& m = Payload::Member(p, "msg");
        // The count goes nowhere, but reading it still makes an answer of code 1 without it raise.
        // The two branches below use the same kind of read as a check on their members.
        if (code == 1) (void)Payload::AsInt(Payload::Member(m, "totalCount"));
    } else if (funcName == "queryLastRole" || funcName == "queryRoles") {
        (void)Payload::AsInt(Payload::Member(p, "code"));
        (void)Payload::Member(p, "msg");
    } else if (funcName == "deleteRoleNew") {
        (void)Payload::AsInt(Payload::Member(p, "code"));
        (void)Payload::Member(p, "data");
    }
}

}  // namespace Travok::Daxel::SDK
