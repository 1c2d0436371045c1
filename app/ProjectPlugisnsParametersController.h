#pragma once
// ProjectPlugisnsParametersController reads the project parameters file once, at its set-up in
// the start scene (after the application controller's), and copies its values where they are
// used: the store link into the application controller, the ad unit ids into the ad configuration
// "Ads", and the video network's ids into its adapter (only when both are given). Then it logs
// "Replace ids". A file that is missing or does not parse gives one error line and changes
// nothing: the ids the configuration holds stay, and the game plays on.
#include <string>

#include "app/ProjectPlugisnsParameters.h"
#include "engine/core/Component.h"

class ProjectPlugisnsParametersController : public engine::Component {
public:
    static inline engine::Handle<ProjectPlugisnsParametersController> current;

    std::string projectPlugisnsParametersJSONFilePath;
    ProjectPlugisnsParameters currentProjectPlugisnsParameters;

protected:
    void Awake() override;
};
