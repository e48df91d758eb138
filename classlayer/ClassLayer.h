// Everything of the class layer in one include.
#pragma once

#include "classlayer/CButton.h"
#include "classlayer/CDC.h"
#include "classlayer/CDialog.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CMenu.h"
#include "classlayer/CNamedMutex.h"
#include "classlayer/CProgressCtrl.h"
#include "classlayer/CRect.h"
#include "classlayer/CSliderCtrl.h"
#include "classlayer/CStatic.h"
#include "classlayer/CWinApp.h"
#include "classlayer/CWinThread.h"
#include "classlayer/CWnd.h"
