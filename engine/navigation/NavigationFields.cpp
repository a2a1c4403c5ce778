// The authored fields of agents and obstacles, through their setters once they are on an
// object (so bad values are refused with the usual warning and obstacles re-carve).
#include "engine/core/Fields.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationAgent.h"

namespace Engine {

// Lists what can be authored on agents and obstacles, pairing each key with the member that holds
// its value and a lambda that forwards to the setter. The agent's numeric setters call Owner()
// even for a good value, to pass it to Checked, so they need an object to be attached. An authored
// radius or height of 0 leaves the previous value in place.
void NavigationAgent::Fields(FieldVisitor& f) {
    SetterField(f, "speed", *this, speed_, [this](float v) { SetSpeed(v); });
    SetterField(f, "acceleration", *this, acceleration_, [this](float v) { SetAcceleration(v); });
    SetterField(f, "angularSpeed", *this, angularSpeed_, [this](float v) { SetAngularSpeed(v); });
    SetterField(f, "stoppingDistance", *this, stoppingDistance_,
                [this](float v) { SetStoppingDistance(v); });
    SetterField(f, "radius", *this, radius_, [this](float v) { SetRadius(v); });
    SetterField(f, "height", *this, height_, [this](float v) { SetHeight(v); });
    SetterField(f, "updateRotation", *this, updateRotation_,
                [this](bool v) { SetUpdateRotation(v); });
    SetterField(f, "isStopped", *this, isStopped_, [this](bool v) { SetStopped(v); });
}

// The first four setters raise dirty_ and so cause a new carve. SetMoveThreshold does not: it only
// changes how later movement is judged.
void NavMeshObstacle::Fields(FieldVisitor& f) {
    SetterField(f, "center", *this, center_, [this](const Vector3& v) { SetCenter(v); });
    SetterField(f, "size", *this, size_, [this](const Vector3& v) { SetSize(v); });
    SetterField(f, "carving", *this, carving_, [this](bool v) { SetCarving(v); });
    SetterField(f, "carveColliders", *this, carveColliders_,
                [this](bool v) { SetCarveColliders(v); });
    SetterField(f, "moveThreshold", *this, moveThreshold_,
                [this](float v) { SetMoveThreshold(v); });
}

}  // namespace Engine
