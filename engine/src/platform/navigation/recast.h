// Private to the navigation layer: Recast's and Detour's headers, taken as they are.
#pragma once
#pragma GCC system_header

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
