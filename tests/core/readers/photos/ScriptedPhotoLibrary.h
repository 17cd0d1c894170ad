#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "readers/photos/PhotoLibrary.h"

namespace corvel::test {

/// A photo library that answers from a script and records what it was asked. Identifiers missing
/// from the script are missing from the answer too.
class ScriptedPhotoLibrary final : public PhotoLibrary {
public:
    Access access() const override { return accessState; }
    Access requestAccess() override { return accessState; }
    std::vector<PhotoAsset> fetchAssets() override { return assets; }

    HeaderResults headers(const std::vector<std::string>& ids) override
    {
        headerCalls.push_back(ids);
        HeaderResults results;
        for (const std::string& id : ids) {
            if (const auto found = script.find(id); found != script.end()) {
                results.insert_or_assign(id, found->second);
            }
        }
        return results;
    }

    std::optional<std::vector<std::uint8_t>> tileImageData(const std::string&, int) override { return std::nullopt; }

    HeadersFunction headersFunction()
    {
        return [this](const std::vector<std::string>& ids) { return headers(ids); };
    }

    Access accessState = Access::full;
    std::vector<PhotoAsset> assets;
    std::unordered_map<std::string, HeaderResult> script;
    std::vector<std::vector<std::string>> headerCalls;
};

} // namespace corvel::test
