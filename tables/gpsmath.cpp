/*
 * Computes the haversine distance in double but rounds back to single after each stage: the degree
 * conversion, the haversine term, the central angle and the final distance.
 */
#include "tables/gpsmath.h"

#include <cmath>
#include <numbers>

float DegToRad(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * std::numbers::pi / 180.0);
}

float HaversineTerm(float lat1, float lon1, float lat2, float lon2)
{
    // The coordinate differences are taken in float before the conversion, so lat2 - lat1 is
    // already rounded to single.
    const double dLat = DegToRad(lat2 - lat1);
    const double dLon = DegToRad(lon2 - lon1);
    const double phi1 = DegToRad(lat1);
    const double phi2 = DegToRad(lat2);
    const double sLat = std::sin(dLat / 2);
    const double sLon = std::sin(dLon / 2);
    return static_cast<float>(sLat * sLat + sLon * sLon * std::cos(phi1) * std::cos(phi2));
}

float CentralAngle(float a)
{
    // Written so that NaN fails the first test and becomes 0.
    double t = a > 0 ? static_cast<double>(a) : 0.0;
    if (t > 1)
        t = 1;
    // After the clamp 1 - t is never negative, so both roots are defined; t = 1 gives atan2(1, 0)
    // = π/2 and an angle of π.
    return static_cast<float>(2 * std::atan2(std::sqrt(t), std::sqrt(1 - t)));
}

float GpsDistance(float lat1, float lon1, float lat2, float lon2)
{
    const float c = CentralAngle(HaversineTerm(lat1, lon1, lat2, lon2));
    return static_cast<float>(static_cast<double>(EarthRadius) * c);
}
