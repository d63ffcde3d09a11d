/*
 * Declares one small interface per event, all on a common polymorphic base. Since each has a
 * single method, a member pointer such as &IPointerClickHandler::OnPointerClick names both the
 * interface to look for and the call to make.
 */
#pragma once
// The handler interfaces of the event system: a component that implements one receives that event when the
// event system executes it on the component's object (see ExecuteEvents).
#include "engine/ui/events/EventData.h"

namespace Engine {

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

// The data is passed by non-const reference, so a handler can mark it used or change it for the
// steps that follow. The expansion ends in its own semicolon, so the uses below have none.
#define ENGINE_UI_HANDLER(Name, Method, Data)           \
    class Name : public IEventSystemHandler {           \
    public:                                             \
        virtual void Method(Data& eventData) = 0;       \
    };

// The data type follows the event: pointer events carry PointerEventData, moves AxisEventData, and
// selection, submit and cancel only the base.
ENGINE_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ENGINE_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ENGINE_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ENGINE_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
ENGINE_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
ENGINE_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ENGINE_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ENGINE_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
ENGINE_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
ENGINE_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
ENGINE_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
ENGINE_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ENGINE_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ENGINE_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
ENGINE_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
ENGINE_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ENGINE_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef ENGINE_UI_HANDLER

}  // namespace Engine
