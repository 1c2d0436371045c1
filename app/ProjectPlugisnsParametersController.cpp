/*
 * Reads the parameters text twice: as a raw document, which shows whether an object is present at
 * all, and as a typed record, which supplies the values. The presence flags choose which ids go
 * into the loaded ad configuration, and the store link goes to the application controller. That
 * controller must already have set its `current`, or the link is not handed on.
 */
#include "app/ProjectPlugisnsParametersController.h"

#include "ads/AdsController.h"
#include "ads/ConfigAds.h"
#include "app/GlobalController.h"
#include "engine/device/Log.h"
#include "engine/io/Resources.h"

void ProjectPlugisnsParametersController::Awake() {
    current = this;
    auto text = engine::Resources::LoadText(projectPlugisnsParametersJSONFilePath);
    if (!text) return;  // the loader has written the error line
    auto document = engine::JsonUtility::Parse(text->text, text->name);
    if (!document) return;  // the mapper has written the error line
    // Valid JSON that does not map onto the record gives a record of empty strings instead of
    // stopping here.
    currentProjectPlugisnsParameters = engine::JsonUtility::FromJson<ProjectPlugisnsParameters>(text->text).value_or(
        ProjectPlugisnsParameters{});
    const ProjectPlugisnsParameters& p = currentProjectPlugisnsParameters;
    // Objects that are absent leave what they would set as it is, rather than emptying it.
    const bool hasAdMob = document->contains("AdMobParameters") && (*document)["AdMobParameters"].is_object();
    const bool hasUnity = document->contains("UnityParameters") && (*document)["UnityParameters"].is_object();

    auto config = engine::Resources::LoadConfig<Ads::ConfigAds>(Ads::AdsController::PathResourcesConfigAds);
    if (config && hasUnity && !p.UnityParameters.IdAndroid.empty() && !p.UnityParameters.IdIOS.empty())
        config->unityAds.SeIds(p.UnityParameters.IdAndroid, p.UnityParameters.IdIOS);
    if (GlobalController* global = GlobalController::current.Get()) global->SetRateUsGameLink(p.RateUsGameLink);
    if (config && hasAdMob)
        config->Fill(p.AdMobParameters.InterestitialId, p.AdMobParameters.InterestitialId, p.AdMobParameters.BannerId,
                     p.AdMobParameters.BannerId);
    // With both objects absent this becomes "AdMobParameters and UnityParameters"; with one
    // absent, just its name without the joining word.
    std::string missing;
    if (!hasAdMob) missing = "AdMobParameters";
    if (!hasUnity) missing += std::string(missing.empty() ? "" : " and ") + "UnityParameters";
    if (!missing.empty())
        engine::Log::Error("ProjectPlugisnsParameters: \"" + projectPlugisnsParametersJSONFilePath + "\" has no " + missing +
                           "; the ids of the ad configuration stay as they are");
    engine::Log::Info("Replace ids");
}
