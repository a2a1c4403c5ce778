// DataAsset: authored data that lives for the whole run, shared by every scene (type
// object pattern). The registry owns them; everyone else holds plain references.
// OnAfterDeserialize runs once per run after loading, before first use.
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace Engine {

class FieldVisitor;

class DataAsset : public Object {
public:
    ~DataAsset() override = default;
    // The asset's name (its file or authored name), for logs and lookups.
    const std::string& AssetName() const { return assetName_; }
    void SetAssetName(const std::string& n) { assetName_ = n; }

    virtual void OnAfterDeserialize() {}
    virtual void OnBeforeSerialize() {}
    virtual void Fields(FieldVisitor&) {}
    virtual std::string TypeName() const;

private:
    std::string assetName_;
};

}  // namespace Engine
