#pragma once
// PlayerReportInfo: the player's role values that the reports and the SDK's role service send; the game code
// fills them. Header-only, so the SDK layer reads it without linking the tracing library.
#include <cstdint>
#include <string>

namespace Travok::Modules::Update {

class PlayerReportInfo {
public:
    static inline int64_t role_id = 0;
    static inline std::string role_name;
    static inline int64_t role_power = 0;
    static inline int32_t role_level = 0;
    static inline int32_t vip_level = 0;
    static inline int32_t role_paid = 0;
    static inline int32_t role_type = 0;
    static inline std::string role_abTypes;
    static inline int64_t role_unionid = 0;
    static inline int32_t city_level = 0;
    static inline int64_t server_id = 0;
    static inline int32_t server_type = 0;
    static inline std::string client_ip, account, role_create_time, role_regtime, account_regtime,
        account_first_ingame_time;

    // Zeroes and empties every field (a new process).
    static void Reset() {
        role_id = role_power = role_unionid = server_id = 0;
        role_level = vip_level = role_paid = role_type = city_level = server_type = 0;
        for (std::string* text : {&role_name, &role_abTypes, &client_ip, &account, &role_create_time, &role_regtime,
                                  &account_regtime, &account_first_ingame_time})
            text->clear();
    }
};

}  // namespace Travok::Modules::Update
