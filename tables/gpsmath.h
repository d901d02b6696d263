// Great-circle arithmetic of GPS positions, shared by the GPS table and the track statistics.
#pragma once

// Mean earth radius of the distance, in metres.
inline constexpr float EarthRadius = 6371000.0f;

// Degrees to radians, computed in extended precision and rounded to single.
float DegToRad(float degrees);

// The haversine term a = sin²(Δφ/2) + sin²(Δλ/2)·cos φ1·cos φ2 of two positions in degrees, rounded to
// single. Rounding (and latitudes beyond ±90) can leave it slightly outside [0, 1].
float HaversineTerm(float lat1, float lon1, float lat2, float lon2);

// The central angle 2·atan2(√a, √(1 - a)) in radians, rounded to single. The term is clamped to
// [0, 1] first (NaN counts as 0), so the angle is always a number in [0, π].
float CentralAngle(float a);

// Distance in metres between two positions in degrees (haversine formula); always finite.
float GpsDistance(float lat1, float lon1, float lat2, float lon2);
