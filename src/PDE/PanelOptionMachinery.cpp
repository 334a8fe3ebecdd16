#include "PDE/PanelOptionMachinery.h"

#include "options/PpdFile.h"

namespace halden {

BundlePpdOptionMachinery::BundlePpdOptionMachinery(std::shared_ptr<Bundle> bundle) : bundle_(std::move(bundle)) {}

BundlePpdOptionMachinery::~BundlePpdOptionMachinery() = default;

std::shared_ptr<PpdFileExt> BundlePpdOptionMachinery::ppdInformation() {
    if (ppd_ || !bundle_) return ppd_;
    auto copies = bundle_->pathsForResourcesOfType("ppd");
    if (!copies.empty()) ppd_ = PpdFileExt::createWithContentsOfFile(copies.front());
    return ppd_;
}

std::optional<Dict> BundlePpdOptionMachinery::defaultSettings() {
    auto ppd = ppdInformation();
    if (!ppd) return std::nullopt;
    return ppd->defaultValueDictionary();
}

bool BundlePpdOptionMachinery::isExistsInPpdOptionKeyword(const std::string& mainKeyword,
                                                          const std::optional<std::string>& optionKeyword) {
    if (mainKeyword.empty()) return false;
    auto ppd = ppdInformation();
    if (!ppd) return false;
    return optionKeyword ? ppd->isExistsOptionKeyword(mainKeyword, *optionKeyword) : ppd->isExists(mainKeyword);
}

}  // namespace halden
