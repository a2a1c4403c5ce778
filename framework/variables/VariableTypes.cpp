/*
 * Enters the variable classes in the content type registry, values as assets and listeners as
 * components. References are not entered, since they are embedded by value in the types that use
 * them.
 */
#include "framework/variables/VariableTypes.h"

#include "framework/variables/Variables.h"

namespace Kestrune::Variables {

void RegisterVariableTypes(Engine::Content::TypeRegistry& t) {
    t.Asset<BooleanVariable>();
    t.Asset<CameraVariable>();
    t.Asset<IntegerVariable>();
    t.Asset<FloatVariable>();
    t.Asset<DoubleVariable>();
    t.Asset<StringVariable>();
    t.Asset<ShortDoubleVariable>();
    t.Asset<Vector3Variable>();
    t.Asset<RectVariable>();
    t.Asset<BoundsVariable>();
    t.Asset<ObjectVariable>();
    t.Asset<TransformVariable>();
    t.Asset<AudioClipVariable>();

    // Integer and float variables get two listeners, a typed and a convertible one; kinds such as
    // Vector3 and Bounds get none here.
    t.Component<BooleanVariableListener>();
    t.Component<IntegerVariableListener>();
    t.Component<FloatVariableListener>();
    t.Component<DoubleVariableListener>();
    t.Component<StringVariableListener>();
    t.Component<ShortDoubleVariableListener>();
    t.Component<RectVariableListener>();
    t.Component<IntegerConvertibleVariableListener>();
    t.Component<FloatConvertibleVariableListener>();
}

}  // namespace Kestrune::Variables
