// 2D drawing: pictures, boxes, gauges, blend, brightness, filter, render targets, filters, masks.
#pragma once
