#pragma once

namespace packages {

// Each package makes its behaviour classes loadable by name.
void RegisterVehicleTypes();
void RegisterTrafficTypes();
void RegisterWaypointsTypes();
void RegisterMinimapTypes();
void RegisterAdsTypes();
void RegisterGalleryTypes();
void RegisterShareTypes();

}  // namespace packages
