#pragma once
// One widget record set up on any object of the scene: when it first becomes
// active it finds the common binder (on the live debug tool) and adds its record
// there, as the binder's own lists are added.
#include "debug_overlay/CommonBinder.h"
#include "debug_overlay/DebugTool.h"
#include "debug_overlay/DebugToolBehaviour.h"

namespace Tessel::DebugTool {

template <class Info, void (CommonBinder::*BindOne)(const Info&)>
class SingleBinder : public DebugToolBehaviour {
public:
    explicit SingleBinder(Info info = {}) : _info(std::move(info)) {}
    const Info& Record() const { return _info; }

protected:
    void OnEnable() override {
        if (_bound) return;
        _bound = true;
        DebugTool* tool = DebugTool::Instance();
        CommonBinder* binder = tool ? tool->template GetComponent<CommonBinder>() : nullptr;
        if (!binder) {
            LogWarning("No common binder in the scene; '" + _info.Info.Description + "' is not added");
            return;
        }
        (binder->*BindOne)(_info);
    }

private:
    Info _info;
    bool _bound = false;
};

class ButtonBinder : public SingleBinder<ButtonBinderInfo, &CommonBinder::BindButton> {
    using SingleBinder::SingleBinder;
};
class ToggleBinder : public SingleBinder<ToggleBinderInfo, &CommonBinder::BindToggle> {
    using SingleBinder::SingleBinder;
};
class RangeBinder : public SingleBinder<RangeBinderInfo, &CommonBinder::BindRange> {
    using SingleBinder::SingleBinder;
};

}  // namespace Tessel::DebugTool
