#pragma once
// The records of the log settings: modules, levels and features, and the settings asset that lists them.
// Only the module list is read at run time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/serial/FieldVisitor.h"

namespace LogSystem {

// One log module. The records are shared by the settings asset, the registry's map and the cached handles,
// so a switch or a prefix rebuild is seen through every one of them.
class LogModuleInfo {
public:
    std::string moduleName;   // the key of every lookup
    std::string moduleName2;  // display name, written into the prefix
    std::string author;       // not read at run time
    std::string prefix;       // rebuilt by the registry
    bool active = false;      // not serialised; set by the registry from the switch state

    template <class V>
    void VisitFields(V& v) {
        v.Field("moduleName", moduleName);
        v.Field("moduleName2", moduleName2);
        v.Field("author", author);
        v.Field("prefix", prefix);
    }
};

class LogLevel {
public:
    std::string levelName;
    std::int32_t level = 0;
    std::string remark;

    template <class V>
    void VisitFields(V& v) {
        v.Field("levelName", levelName);
        v.Field("level", level);
        v.Field("remark", remark);
    }
};

class LogFeature {
public:
    std::string feature;
    std::int32_t markBit = 0;
    std::string remark;

    template <class V>
    void VisitFields(V& v) {
        v.Field("feature", feature);
        v.Field("markBit", markBit);
        v.Field("remark", remark);
    }
};

// The settings asset (a data object made by the content tools).
class LogSetting : public Engine::Object {
public:
    LogSetting() : Engine::Object("LogSetting") {}
    std::vector<std::shared_ptr<LogModuleInfo>> logModules;
    std::vector<LogLevel> logLevels;
    std::vector<LogFeature> logFeatures;

    template <class V>
    void VisitFields(V& v) {
        v.Field("logModules", logModules);
        v.Field("logLevels", logLevels);
        v.Field("logFeatures", logFeatures);
    }

    // A module record for code that builds settings (tests, tools).
    std::shared_ptr<LogModuleInfo> AddModule(std::string moduleName, std::string moduleName2 = {},
                                             std::string author = {});
};

}  // namespace LogSystem
