#include "engine/authoring/EngineTypes.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipSampler.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/NavigationSettings.h"
#include "engine/authoring/PhysicsSettings.h"
#include "engine/authoring/SkinnedBody.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

namespace Engine::Authoring {

void RegisterEngineTypes(Content::TypeRegistry& t) {
    t.Component<BoxCollider>();
    t.Component<SphereCollider>();
    t.Component<CapsuleCollider>();
    t.Component<MeshCollider>();
    t.Component<Rigidbody>();
    t.Asset<PhysicsSettings>();
    // Objects name their layer; PhysicsSettings registers the names as soon as it loads.
    t.SetLayerLookup([](std::string_view name) { return Layers::NameToLayer(name); });

    t.Component<NavigationAgent>();
    t.Component<NavMeshObstacle>();
    t.Asset<NavigationSettings>();

    t.Component<Animator>();
    t.Component<TwoBoneIKConstraint>();
    t.Component<SampleAnim>();
    t.Asset<AnimationClipAsset>();
    t.Asset<AnimatorControllerAsset>();
    t.Asset<BodyAsset>();
    t.Component<SkinnedBody>();

    t.Component<AudioSource>();
    t.Asset<AudioClipAsset>();

    RegisterRenderTypes(t);

    t.Component<UI::Canvas>();
    t.Component<UI::CanvasScaler>();
    t.Component<UI::CanvasGroup>();
    t.Component<UI::RectMask2D>();
    t.Component<UI::RectTransform>();
    t.Component<UI::SafeAreaFitter>();
    t.Component<UI::Image>();
    t.Component<UI::RawImage>();
    t.Component<UI::Label>();
    t.Component<UI::Button>();
    t.Component<UI::Toggle>();
    t.Component<UI::InputField>();
    t.Component<UI::ScrollView>();
    t.Component<UI::LayoutElement>();
    t.Component<UI::HorizontalLayoutGroup>();
    t.Component<UI::VerticalLayoutGroup>();
    t.Component<UI::GridLayoutGroup>();
    t.Component<UI::ContentSizeFitter>();
}

}  // namespace Engine::Authoring
