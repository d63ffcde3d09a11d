/*
 * Holds the fixed table that maps each tracing step to the texts reported for it, and finds a
 * step's row by binary search. The search relies on the rows being sorted by the step's enum
 * value, and callers rely on every step having a row unless it is one of the silent ones. Both
 * rules are checked at compile time against the full list of steps, so a wrong edit to the table
 * stops the build instead of losing reports at run time. The table is constant and lives as long
 * as the program, so rows are handed out by reference without copying.
 */
#include "platform/tracing/TracingTable.h"

#include <algorithm>
#include <array>

// The hot-update code's language as the step 102 description names it; a build setting.
#ifndef TRAVOK_HOTUPDATE_LANGUAGE
#define TRAVOK_HOTUPDATE_LANGUAGE "Lua"
#endif

namespace Travok::Manager {
namespace {

// Rows are sorted by enum value, not by the number in their second column, which jumps about:
// "1091" is followed by "1094", and "1092" comes later. A new row therefore goes where its step
// stands in the enum, whatever its number is. The third row joins its description from adjacent
// literals, so TRAVOK_HOTUPDATE_LANGUAGE must be a quoted string; with the default "Lua" the text
// reads "velkit:Lua热更启动".
constexpr TracingRow kRows[] = {
    {E_TRACING_ID::CS_ON_ENGINE_INIT_OK, "1010", "1", "velkit:APP启动"},
    {E_TRACING_ID::CS_ON_QN_INIT_OK, "1030", "1", "velkit:SDK初始化"},
    {E_TRACING_ID::CS_ON_START_HOTUPDATE, "1040", "1", "velkit:" TRAVOK_HOTUPDATE_LANGUAGE "热更启动"},
    {E_TRACING_ID::CS_ON_SDK_INIT_SUCCESS, "1050", "1", "velkit:SDK初始化成功"},
    {E_TRACING_ID::CS_ON_SDK_INIT_CALLBACK, "1051", "1", "velkit:SDK初始化成功回调"},
    {E_TRACING_ID::CS_ON_SDK_INIT_CALLBACK_2, "1052", "1", "velkit:SDK初始化成功回调2"},
    {E_TRACING_ID::CS_ON_SDK_INIT_ERROR, "1060", "1", "velkit:SDK初始化失败"},
    {E_TRACING_ID::CS_ON_RUN_UPDATE, "1070", "1", "velkit:热更启动"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT, "1080", "1", "velkit:热更获取版本控制数据"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT_1, "1081", "0", "velkit:热更获取版本控制数据:主URL"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT_2, "1082", "0", "velkit:热更获取版本控制数据:备URL1"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SENT_3, "1083", "0", "velkit:热更获取版本控制数据:备URL2"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS, "1090", "1", "velkit:热更获取版本控制数据成功"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS_SP, "1091", "1", "velkit:热更获取版本控制数据成功但次数为0"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS_1, "1094", "0", "velkit:热更获取版本控制数据成功:主URL"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS_2, "1095", "0", "velkit:热更获取版本控制数据成功:备URL1"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_SUCCESS_3, "1096", "0", "velkit:热更获取版本控制数据成功:备URL2"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_PARSE_SUCC, "1092", "1", "velkit:热更版控数据解析成功"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_PARSE_ERROR, "1093", "0", "velkit:热更版控数据解析失败"},
    {E_TRACING_ID::CS_ON_UPDATE_NO_CHANNEL, "1097", "0", "velkit:热更版控数据没有对应渠道"},
    {E_TRACING_ID::CS_ON_UPDATE_WRONG_APP_VERSION, "1098", "0", "velkit:热更版控数据版本号不正确"},
    {E_TRACING_ID::CS_ON_UPDATE_VERSION_NOT_EXISTS, "1099", "0", "velkit:热更版控数据版本号不存在"},
    {E_TRACING_ID::CS_ON_UPDATE_CHECK_RESOURCE, "1155", "0", "velkit:检查是否需要热更"},
    {E_TRACING_ID::CS_ON_UPDATE_CHECK_RESOURCE_COMPLETE, "1156", "0", "velkit:检查是否需要热更完毕"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR, "1100", "0", "velkit:热更获取版本控制数据失败"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_1, "1101", "0", "velkit:热更获取版本控制数据失败:主URL"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_2, "1102", "0", "velkit:热更获取版本控制数据失败:备URL1"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_3, "1103", "0", "velkit:热更获取版本控制数据失败:备URL2"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_AUTO_RETRY, "1105", "0", "velkit:热更版本控制数据自动重试"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_RETRY, "1110", "0", "velkit:热更版本控制数据失败选择重试"},
    {E_TRACING_ID::CS_ON_UPDATE_HTTP_ERROR_RETURN, "1120", "0", "velkit:热更版本控制数据失败选择退出"},
    {E_TRACING_ID::CS_ON_ALERT_FOUND_NEWVERSION, "1130", "0", "velkit:热更提示检测到新App版本"},
    {E_TRACING_ID::CS_ON_PLAYER_SELECT_UPDATE_NEWVERSION, "1140", "0", "velkit:热更玩家选择前往商城更新版本"},
    {E_TRACING_ID::CS_ON_PLAYER_SELECT_NOUPDATE_NEWVERSION, "1150", "0", "velkit:热更玩家选择放弃前往商城更新"},
    {E_TRACING_ID::CS_ON_LOAD_CDN_SETTING_FILE, "1160", "0", "velkit:热更下载资源包索引文件文件"},
    {E_TRACING_ID::CS_ON_LOAD_CDN_SETTING_SUCCESS, "1170", "0", "velkit:热更下载资源包索引文件文件成功"},
    {E_TRACING_ID::CS_ON_LOAD_CDN_SETTING_ERROR, "1180", "0", "velkit:热更下载资源包索引文件文件失败"},
    {E_TRACING_ID::CS_ON_ALERT_CND_SETTING_ERROR, "1190", "0", "velkit:热更下载资源包索引文件失败提示"},
    {E_TRACING_ID::CS_ON_PLAYER_SELECT_SETTING_AUTO_RETRY, "1195", "0", "velkit:热更下载资源包索引文件失败自动重试"},
    {E_TRACING_ID::CS_ON_PLAYER_SELECT_SETTING_ERROR_RETRY, "1200", "0", "velkit:热更下载资源包索引文件失败玩家重试"},
    {E_TRACING_ID::CS_ON_PLAYER_SELECT_SETTING_ERROR_RETURN, "1210", "0", "velkit:热更下载资源包索引文件失败玩家退出"},
    {E_TRACING_ID::CS_ON_ALERT_DOWNLOAD, "1220", "0", "velkit:热更提示资源更新"},
    {E_TRACING_ID::CS_ON_PLAYER_SELECT_DOWNLOAD, "1230", "0", "velkit:热更玩家选择更新资源"},
    {E_TRACING_ID::CS_ON_PLAYER_SELECT_CANCEL_DOWNLOAD, "1240", "0", "velkit:热更玩家放弃更新资源"},
    {E_TRACING_ID::CS_ON_AUTO_DOWNLOAD, "1250", "0", "velkit:热更自动下载更新"},
    {E_TRACING_ID::CS_ON_DOWNLOAD_ERROR, "1260", "0", "velkit:热更展示下载失败"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_0, "1270", "0", "velkit:热更下载0％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_10, "1280", "0", "velkit:热更下载10％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_20, "1290", "0", "velkit:热更下载20％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_30, "1300", "0", "velkit:热更下载30％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_40, "1310", "0", "velkit:热更下载40％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_50, "1320", "0", "velkit:热更下载50％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_60, "1330", "0", "velkit:热更下载60％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_70, "1340", "0", "velkit:热更下载70％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_80, "1350", "0", "velkit:热更下载80％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_90, "1360", "0", "velkit:热更下载90％"},
    {E_TRACING_ID::CS_ON_UPDATE_DOWNLOAD_100, "1370", "0", "velkit:热更下载100％"},
    {E_TRACING_ID::CS_ON_UPDATE_COMPLETE, "1380", "1", "velkit:热更下载完成"},
    {E_TRACING_ID::CS_ON_UPDATE_WAIT_SDK_LOGIN, "1383", "0", "velkit:热更下载完成等待SDK登录"},
    {E_TRACING_ID::CS_ON_UPDATE_LOAD_DLL, "1384", "0", "velkit:加载热更DLL"},
    {E_TRACING_ID::CS_ON_UPDATE_LOAD_DLL_FINISH, "1386", "1", "velkit:加载DLL完成"},
    {E_TRACING_ID::CS_ON_UPDATE_LOAD_MAIN_SCENE, "1387", "0", "velkit:加载主场景"},
    {E_TRACING_ID::CS_ON_UPDATE_LOAD_MAIN_SCENE_FINISH, "2030", "1", "velkit:加载主场景完成"},
    {E_TRACING_ID::CS_ON_LOAD_ASSETS_FINISH, "1381", "1", "velkit:读取asset完成"},
    {E_TRACING_ID::CS_ON_LOAD_ASSETS_FAILED, "1382", "0", "velkit:读取asset失败"},
    {E_TRACING_ID::CS_ON_LOAD_DLL_FAILED, "1385", "0", "velkit:读取dll失败"},
    {E_TRACING_ID::ON_ENGINE_INIT_OK, "2010", "1", "velkit:进入游戏主场景入口"},
    {E_TRACING_ID::ON_BUGLY_INIT_OK, "2020", "1", "velkit:插件初始化"},
    {E_TRACING_ID::ON_START_GAME, "2040", "1", "velkit:游戏启动"},
    {E_TRACING_ID::ON_SHADER_WARMUP, "2390", "1", "velkit:Shader初始化完成"},
    {E_TRACING_ID::ON_LUA_INIT, "2400", "1", "velkit:Lua初始化完成"},
    {E_TRACING_ID::ON_ENTER_LUA, "2410", "1", "Velkit:进入Lua的main.lua里"},
    {E_TRACING_ID::ON_SDK_LOGIN_PAGE_OPEN, "1064", "1", "velkit:SDK打开登录界面"},
    {E_TRACING_ID::ON_SDK_LOGIN, "1065", "1", "velkit:SDK执行登录"},
    {E_TRACING_ID::ON_SDK_LOGIN_SUCCESS, "1400", "0", "velkit:SDK登录成功"},
    {E_TRACING_ID::ON_SDK_LOGIN_CANCEL, "1405", "0", "velkit:SDK登录取消"},
    {E_TRACING_ID::ON_SDK_LOGIN_ERROR, "1410", "0", "velkit:SDK登录失败"},
    {E_TRACING_ID::ON_SDK_LOGIN_ERROR_TIPS, "1412", "0", "velkit:SDK登录失败弹出提示框"},
    {E_TRACING_ID::ON_SDK_LOGIN_ERROR_TIPS_OK, "1414", "0", "velkit:SDK登录失败弹出提示框点击确认"},
    {E_TRACING_ID::ON_SDK_LOGIN_PARAM_ERROR, "1066", "0", "velkit:SDK登录失败（参数错误）"},
    {E_TRACING_ID::ON_SDK_ALREADY_LOGIN, "1067", "0", "velkit:SDK登录失败（已登录）"},
    {E_TRACING_ID::ON_SDK_LOGIN_FAILED_INIT_ERROR, "1068", "0", "velkit:SDK登录失败（未初始化）"},
};

// Expands the same macro list that names the steps, so a step added there lands in this array and
// under the checks below without a second edit. The value argument is ignored, and the helper
// macro is undefined straight after use.
constexpr E_TRACING_ID kMembers[] = {
#define TRAVOK_TRACING_TABLE_MEMBER(name, value) E_TRACING_ID::name,
    TRAVOK_TRACING_IDS(TRAVOK_TRACING_TABLE_MEMBER)
#undef TRAVOK_TRACING_TABLE_MEMBER
};

// Steps that are traced but send nothing.
constexpr bool IsSilent(E_TRACING_ID id) {
    // A step listed here must have no row at all. To make one of them send, take it out of this
    // test and add its row in the same change, or the coverage check fails.
    return id == E_TRACING_ID::CS_ON_SHADER_WARMUP || id == E_TRACING_ID::ON_SDK_PAY ||
           id == E_TRACING_ID::ON_SDK_GET_PRODUCTS_INFO;
}

// Counts matches instead of stopping at the first, so that a duplicated row is caught as well as a
// missing one.
constexpr int RowsOf(E_TRACING_ID id) {
    int n = 0;
    for (const TracingRow& row : kRows)
        if (row.id == id) ++n;
    return n;
}

// Every member has exactly one row, or is one of the silent steps and has none.
constexpr bool EveryMemberCovered() {
    // A new step without a row counts 0 where 1 is wanted, a step entered twice counts 2, and a
    // silent step that was given a row counts 1 where 0 is wanted; each of these makes the result
    // false. The nested scan costs nothing at run time, as it is evaluated only in the assertion
    // below.
    for (E_TRACING_ID id : kMembers)
        if (RowsOf(id) != (IsSilent(id) ? 0 : 1)) return false;
    return true;
}

// Compares each row with the one before it. Equal values fail as well as falling ones, so the
// order is strict and a search can match one row at most.
constexpr bool RowsInMemberOrder() {
    for (std::size_t i = 1; i < std::size(kRows); ++i)
        if (static_cast<int32_t>(kRows[i - 1].id) >= static_cast<int32_t>(kRows[i].id)) return false;
    return true;
}

// The message names the silent steps by number, so it has to change together with IsSilent.
static_assert(EveryMemberCovered(), "a tracing step has no row (only 166, 216 and 217 may have none)");
static_assert(RowsInMemberOrder(), "the tracing rows must stay in member order");
// A deliberate second look at the size: adding or removing a row means changing this number and
// its message too.
static_assert(std::size(kRows) == 82, "the tracing table has 82 rows");

}  // namespace

// The span points into the constant table, so it stays valid for the whole run and the caller
// frees nothing.
std::span<const TracingRow> TracingRows() noexcept { return kRows; }

// Returns null for a silent step or a value outside the enum, so callers must test the result
// before reading the row. A row that is found points into the table and is not owned by the
// caller.
const TracingRow* FindTracingRow(E_TRACING_ID id) noexcept {
    // Compares on the same integer value as RowsInMemberOrder; the two must agree, or the search
    // could miss rows that exist.
    const auto below = [](const TracingRow& row, E_TRACING_ID v) {
        return static_cast<int32_t>(row.id) < static_cast<int32_t>(v);
    };
    // Finds the first row whose value is not below the wanted one, in at most seven comparisons
    // for 82 rows. That row may belong to a later step: a silent step has no row, so the search
    // stops at the next higher one or at the end. Hence both tests below, with the end check first
    // because the end must not be read.
    const auto* it = std::lower_bound(std::begin(kRows), std::end(kRows), id, below);
    return it != std::end(kRows) && it->id == id ? it : nullptr;
}

}  // namespace Travok::Manager
