#pragma once
// The project parameters file: the identifiers that tie a build to its ad accounts and the link
// to its store page, as plain records read from a JSON text resource (members matched by exact
// name; members not listed are ignored; a missing text reads as empty).
#include <string>

#include "engine/io/Json.h"

struct ChartboostParameters {
    std::string ChartboostAppID;
    std::string ChartboostAppSignature;
};
SM_JSON_RECORD(ChartboostParameters, ChartboostAppID, ChartboostAppSignature)

struct AdMobParameters {
    std::string InterestitialId;
    std::string BannerId;
};
SM_JSON_RECORD(AdMobParameters, InterestitialId, BannerId)

struct UnityParameters {
    std::string IdAndroid;
    std::string IdIOS;
};
SM_JSON_RECORD(UnityParameters, IdAndroid, IdIOS)

struct ProjectPlugisnsParameters {
    std::string RateUsGameLink;
    std::string GoogleAnalyticsTrackingCode;
    ::ChartboostParameters ChartboostParameters;
    ::AdMobParameters AdMobParameters;
    ::UnityParameters UnityParameters;
};
SM_JSON_RECORD(ProjectPlugisnsParameters, RateUsGameLink, GoogleAnalyticsTrackingCode, ChartboostParameters,
               AdMobParameters, UnityParameters)
