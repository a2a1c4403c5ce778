// ShortDouble as an authored field: a plain JSON number.
#pragma once

#include "engine/core/Fields.h"
#include "framework/datatypes/ShortDouble.h"

namespace Kestrune::DataTypes {

inline void VisitField(Engine::FieldVisitor& f, Engine::FieldKey k, ShortDouble& v) {
    double d = v.Value();
    f.Value(k, d);
    v = ShortDouble(d);
}

}  // namespace Kestrune::DataTypes
