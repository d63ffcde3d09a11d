#pragma once
// ZBaseRenderSettingsData: the base of a per-scene settings record kept by the render-settings manager.
namespace DWEX::Rendering::Zell {

class ZBaseRenderSettingsData {
public:
    virtual ~ZBaseRenderSettingsData() = default;

    bool isActive = true;
    bool isNeedOnceUpdate = true;  // not saved
    bool isNeedForceUpdate = false;

    // Pushes the record's values to where they take effect; the manager ignores the result.
    virtual bool Sync(bool active) = 0;
};

}  // namespace DWEX::Rendering::Zell
