#pragma once
// IKrTweenValue: what a tween runner drives; a value that turns a progress fraction into something to show.
namespace Travok::UI::KrGUI {

class IKrTweenValue {
public:
    // Applies the value at progress floatPercentage; finish is true only for the closing call.
    virtual void TweenValue(float floatPercentage, bool finish) = 0;
    // Step with unscaled frame time when true.
    virtual bool ignoreTimeScale() const = 0;
    virtual float duration() const = 0;
    // Whether anyone listens.
    virtual bool ValidTarget() const = 0;

protected:
    ~IKrTweenValue() = default;
};

}  // namespace Travok::UI::KrGUI
