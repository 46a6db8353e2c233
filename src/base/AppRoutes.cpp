/*
 * Passes each request to the matching callback in one static set of routes. Install replaces the
 * whole set, so a callback left empty in the new set is gone even if an earlier set had it.
 */
#include "base/AppRoutes.h"

#include "engine/base/Log.h"

AppRoutes::Routes& AppRoutes::routes() {
    static Routes installed;
    return installed;
}

void AppRoutes::Install(Routes routes) { AppRoutes::routes() = std::move(routes); }

void AppRoutes::EnterFishing(const std::string& background, int location) {
    if (routes().enterFishing)
        routes().enterFishing(background, location);
    else
        eng::log("AppRoutes: no route to the fishing scene");
}

void AppRoutes::EnterLocationSelect() {
    if (routes().enterLocationSelect)
        routes().enterLocationSelect();
    else
        eng::log("AppRoutes: no route to the location select scene");
}

void AppRoutes::Finish() {
    if (routes().finish) routes().finish();
}
