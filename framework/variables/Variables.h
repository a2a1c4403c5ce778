// The framework's typed variables, references and variable listeners.
//   BaseVariableListener<TType, TVariable, TResponse>: an event listener bound to a
//   variable that, with setOnEnable, pushes the current value when it is enabled and again
//   when it is initialised (so a screen opened after a change is never stale).
#pragma once

#include <string>

#include "engine/audio/AudioClipAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "framework/events/Events.h"
#include "framework/events/PlayAudioEvent.h"
#include "framework/variables/BaseVariable.h"

namespace Kestrune::Variables {

// A listener on a variable that, with setOnEnable, also hears the variable's current value
// when it is enabled and when it is initialised (one mixin for plain and convertible ones).
template <class Base>
class SetOnEnableListener : public Base {
public:
    bool setOnEnable = false;

    void DoEnable() override {
        Base::DoEnable();
        Push();
    }
    void Initialize() override {
        Base::Initialize();
        Push();
    }
    void Fields(Engine::FieldVisitor& f) override {
        Base::Fields(f);
        f("setOnEnable", setOnEnable);
    }

private:
    void Push() {
        if (setOnEnable && this->event) this->OnEventRaised(this->event->Value());
    }
};

template <class TType, class TVariable, class TResponse>
class BaseVariableListener
    : public SetOnEnableListener<Events::BaseEventListener<TVariable, TResponse>> {};

template <class TType, class TVariable>
class BaseConvertibleVariableListener
    : public SetOnEnableListener<Events::BaseConvertibleEventListener<TType, TVariable>> {};

class BooleanVariable : public BaseVariable<bool> {};
class IntegerVariable : public BaseVariable<int32_t> {};
class FloatVariable : public BaseVariable<float> {};
class DoubleVariable : public BaseVariable<double> {};
class StringVariable : public BaseVariable<std::string> {};
class ShortDoubleVariable : public BaseVariable<DataTypes::ShortDouble> {};
class Vector3Variable : public BaseVariable<Engine::Vector3> {};
class RectVariable : public BaseVariable<Engine::Rect> {};
class BoundsVariable : public BaseVariable<Engine::Bounds> {};
class ObjectVariable : public BaseVariable<Engine::Object*> {};
class TransformVariable : public BaseVariable<Engine::Ref<Engine::SceneObject>> {};
class AudioClipVariable : public BaseVariable<const Engine::AudioClip*> {};
class CameraVariable : public BaseVariable<Engine::Camera*> {};

class BooleanReference : public BaseReference<bool, BooleanVariable> {};
class IntegerReference : public BaseReference<int32_t, IntegerVariable> {};
class FloatReference : public BaseReference<float, FloatVariable> {};
class DoubleReference : public BaseReference<double, DoubleVariable> {};
class StringReference : public BaseReference<std::string, StringVariable> {};
class ShortDoubleReference : public BaseReference<DataTypes::ShortDouble, ShortDoubleVariable> {};
class Vector3Reference : public BaseReference<Engine::Vector3, Vector3Variable> {};
class RectReference : public BaseReference<Engine::Rect, RectVariable> {};
class BoundsReference : public BaseReference<Engine::Bounds, BoundsVariable> {};
class ObjectReference : public BaseReference<Engine::Object*, ObjectVariable> {};
class CameraReference : public BaseReference<Engine::Camera*, CameraVariable> {};
class TransformReference
    : public BaseReference<Engine::Ref<Engine::SceneObject>, TransformVariable> {};
class AudioClipReference : public BaseReference<const Engine::AudioClip*, AudioClipVariable> {};

// With reverse set the response receives the negated value, for raises and pushes alike.
class BooleanVariableListener
    : public BaseVariableListener<bool, BooleanVariable, Events::BooleanEventResponse> {
    using Base = BaseVariableListener<bool, BooleanVariable, Events::BooleanEventResponse>;

public:
    bool reverse = false;
    void OnEventRaised(const bool& value) override { Base::OnEventRaised(value != reverse); }
    void Fields(Engine::FieldVisitor& f) override {
        Base::Fields(f);
        f("reverse", reverse);
    }
};
class IntegerVariableListener
    : public BaseVariableListener<int32_t, IntegerVariable, Events::IntegerEventResponse> {};
class FloatVariableListener
    : public BaseVariableListener<float, FloatVariable, Events::FloatEventResponse> {};
class DoubleVariableListener
    : public BaseVariableListener<double, DoubleVariable, Events::DoubleEventResponse> {};
class StringVariableListener
    : public BaseVariableListener<std::string, StringVariable, Events::StringEventResponse> {};
class ShortDoubleVariableListener
    : public BaseVariableListener<DataTypes::ShortDouble, ShortDoubleVariable,
                                  Events::ShortDoubleEventResponse> {};
class RectVariableListener
    : public BaseVariableListener<Engine::Rect, RectVariable, Events::RectEventResponse> {};

class IntegerConvertibleVariableListener
    : public BaseConvertibleVariableListener<int32_t, IntegerVariable> {};
class FloatConvertibleVariableListener
    : public BaseConvertibleVariableListener<float, FloatVariable> {};

}  // namespace Kestrune::Variables
