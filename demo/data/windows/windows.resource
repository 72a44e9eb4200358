<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- The windows of the menus, drawn with the widget models on the 1024 x 768 screen (y up,
	     places are lower left corners). A template's elements are the children of the window
	     built from it. Every window comes, stays and goes on the clips of window.motion: it rises
	     in while it fades in, bobs while it waits, shrinks as it fades out. -->
	<!-- The three dialogs: the texts are set by the code that asks. Each modal window lays a dark
	     "shade" (widget_shade) over the whole screen behind its panel (with a margin for the
	     window's bobbing), so what lies behind it is dimmed away; its panel (widget_dialog) is
	     opaque, so nothing of it shows through the dialog. -->
	<!-- The OK box tells of saved files by name, a name to a line: it is wider and taller than the
	     questions, with room for ten lines of text above its button. -->
	<resource name="mb_ok" type="scene_resource">
		<object name="window_profile_small" motion="window" local="1 0 0 0 1 0 0 0 1 272 214 -1200">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="working" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.3"/>
			<geometry name="shade" model="widget_shade" color="1 0 0 0" local="1.971429 0 0 0 1.247059 0 0 0 1 -312 -254 30"/>
			<geometry name="panel" model="widget_dialog" local="0.857143 0 0 0 0.5 0 0 0 1 0 0 20"/>
			<text name="text_title" model="widget_line" font_id="1" alignment="cc" local="1 0 0 0 1 0 0 0 1 110 290 0"/>
			<text name="text_window" model="widget_area_wide" font_id="0" alignment="ct" local="1 0 0 0 1 0 0 0 1 20 200 0"/>
			<button name="ok" model="widget_button" local="1 0 0 0 1 0 0 0 1 160 30 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text="OK" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
		</object>
	</resource>
	<!-- The question's title stands on its baseline and a second line grows upwards, away from the
	     text below it, which starts lower to leave the room. -->
	<resource name="mb_yn" type="scene_resource">
		<object name="window_profile_small" motion="window" local="1 0 0 0 1 0 0 0 1 312 264 -1200">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="working" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.3"/>
			<geometry name="shade" model="widget_shade" color="1 0 0 0" local="1.971429 0 0 0 1.247059 0 0 0 1 -352 -304 30"/>
			<geometry name="panel" model="widget_dialog" local="0.714286 0 0 0 0.352941 0 0 0 1 0 0 20"/>
			<text name="text_title" model="widget_line" font_id="1" alignment="c" local="1 0 0 0 1 0 0 0 1 70 166 0"/>
			<text name="text_window" model="widget_area" font_id="0" alignment="ct" local="1 0 0 0 1 0 0 0 1 70 84 0"/>
			<button name="yes" model="widget_button" local="1 0 0 0 1 0 0 0 1 30 30 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="windows\dialogs\yes" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="no" model="widget_button" local="1 0 0 0 1 0 0 0 1 210 30 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="windows\dialogs\no" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
		</object>
	</resource>
	<resource name="edit_box" type="scene_resource">
		<object name="window_profile_small_q" motion="window" local="1 0 0 0 1 0 0 0 1 312 264 -1200">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="working" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.3"/>
			<geometry name="shade" model="widget_shade" color="1 0 0 0" local="1.971429 0 0 0 1.247059 0 0 0 1 -352 -304 30"/>
			<geometry name="panel" model="widget_dialog" local="0.714286 0 0 0 0.352941 0 0 0 1 0 0 20"/>
			<text name="text_title" model="widget_line" font_id="1" alignment="cc" local="1 0 0 0 1 0 0 0 1 70 190 0"/>
			<text name="text_window" model="widget_area" font_id="0" alignment="ct" local="1 0 0 0 1 0 0 0 1 70 100 0"/>
			<geometry name="field" model="st_help_back" local="0.8125 0 0 0 0.3125 0 0 0 1 70 73 1"/>
			<editbox name="edit_box" model="widget_line" font_id="0" max_length="16" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 74 78 0"/>
			<button name="ok" model="widget_button" local="1 0 0 0 1 0 0 0 1 30 20 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text="OK" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="cancel" model="widget_button" local="1 0 0 0 1 0 0 0 1 210 20 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="windows\dialogs\cancel" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
		</object>
	</resource>
	<!-- The two logos shown at start, one after the other; a click cuts one short. -->
	<resource name="brenok_logo" type="scene_resource">
		<object name="logo" motion="window">
			<add_motion name="appear" first="0" last="1" length="0.6"/>
			<add_motion name="working" first="1" last="2" length="1.2"/>
			<add_motion name="disappear" first="2" last="3" length="0.6"/>
			<geometry name="panel" model="widget_panel" local="0.857143 0 0 0 0.294118 0 0 0 1 272 284 20"/>
			<text name="title" model="widget_area" font_id="1" alignment="cc" text_id="windows\logos\first_title" local="1 0 0 0 1 0 0 0 1 382 400 0"/>
			<text name="line" model="widget_line" font_id="0" alignment="cc" text_id="windows\logos\first_line" local="1 0 0 0 1 0 0 0 1 382 320 0"/>
		</object>
	</resource>
	<resource name="corlins_logo" type="scene_resource">
		<object name="logo" motion="window">
			<add_motion name="appear" first="0" last="1" length="0.6"/>
			<add_motion name="working" first="1" last="2" length="1.2"/>
			<add_motion name="disappear" first="2" last="3" length="0.6"/>
			<geometry name="panel" model="widget_panel" local="0.857143 0 0 0 0.294118 0 0 0 1 272 284 20"/>
			<text name="title" model="widget_area" font_id="1" alignment="cc" text_id="windows\logos\second_title" local="1 0 0 0 1 0 0 0 1 382 400 0"/>
			<text name="line" model="widget_line" font_id="0" alignment="cc" text_id="windows\logos\second_line" local="1 0 0 0 1 0 0 0 1 382 320 0"/>
		</object>
	</resource>
	<!-- With a "splash" texture the chain is longer: the portal's logo, then the first logo in its
	     splash form, then the second. The demo ships no "splash", so these wait for a build with one. -->
	<resource name="portal_logo" type="scene_resource">
		<object name="logo" motion="window">
			<add_motion name="appear" first="0" last="1" length="0.5"/>
			<add_motion name="working" first="1" last="2" length="1.2"/>
			<add_motion name="disappear" first="2" last="3" length="0.5"/>
			<geometry name="panel" model="widget_panel" local="0.857143 0 0 0 0.294118 0 0 0 1 272 284 20"/>
			<text name="title" model="widget_area" font_id="1" alignment="cc" text="Harbour Games" local="1 0 0 0 1 0 0 0 1 382 400 0"/>
		</object>
	</resource>
	<resource name="brenok_logo_splash" type="scene_resource">
		<object name="logo" motion="window">
			<add_motion name="appear" first="0" last="1" length="0.5"/>
			<add_motion name="working" first="1" last="2" length="1.2"/>
			<add_motion name="disappear" first="2" last="3" length="0.6"/>
			<geometry name="panel" model="widget_panel" local="0.857143 0 0 0 0.294118 0 0 0 1 272 284 20"/>
			<text name="title" model="widget_area" font_id="1" alignment="cc" text_id="windows\logos\first_title" local="1 0 0 0 1 0 0 0 1 382 400 0"/>
			<text name="line" model="widget_line" font_id="0" alignment="cc" text_id="windows\logos\first_line" local="1 0 0 0 1 0 0 0 1 382 320 0"/>
		</object>
	</resource>
	<!-- The loading screen after the logos: its bar grows on "loading" as the long-lived windows
	     are built, never ahead of them; it goes once they are in and the bar is full. -->
	<resource name="game_loading" type="scene_resource">
		<object name="loading_back" motion="window">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="disappear" first="2" last="3" length="0.3"/>
			<geometry name="panel" model="widget_panel" local="0.857143 0 0 0 0.294118 0 0 0 1 272 284 20"/>
			<text name="title" model="widget_area" font_id="1" alignment="cc" text_id="windows\logos\loading" local="1 0 0 0 1 0 0 0 1 382 400 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="2 0 0 0 1 0 0 0 1 312 330 0">
				<add_motion name="loading" first="0" last="1" length="1"/>
			</geometry>
		</object>
	</resource>
	<!-- The page the main menu and the locations hang in (a room lives under "rt/target"): it rests
	     on the first frame of its disappear while shown and carries its content away when it
	     hides; "appear" brings it in. -->
	<resource name="page_rotate" type="scene_resource">
		<object name="rt" motion="window">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="disappear" first="2" last="3" length="0.4"/>
			<object name="target"/>
		</object>
	</resource>
	<!-- The main menu: the welcome line is written by the menu for the current player. The menu's
	     log book and help only announce a click, and the demo has nothing for them: it shows no
	     such buttons. -->
	<resource name="mainmenu" type="scene_resource">
		<object name="main_menu_back" motion="window">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="working" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.3"/>
			<add_motion name="start" first="1" last="2" length="0.2"/>
			<add_motion name="game_start" first="2" last="3" length="0.5"/>
			<!-- While the options are open the menu waits behind them as it does in front: a window
			     whose clips have all ended would close. -->
			<add_motion name="fade_out" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="fade_in" first="1" last="2" length="1.5" loop="true"/>
			<geometry name="panel" model="widget_panel" local="0.642857 0 0 0 0.529412 0 0 0 1 332 230 20"/>
			<text name="title" model="widget_area" font_id="1" alignment="cc" text_id="game_title_short" local="1 0 0 0 1 0 0 0 1 382 520 0"/>
			<text name="text_profile_welcome" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 480 0"/>
			<button name="start" model="widget_button" local="1 0 0 0 1 0 0 0 1 432 420 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="menu\main\start" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="text_profile_select" model="widget_button" local="1 0 0 0 1 0 0 0 1 432 370 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="menu\main\players" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="options" model="widget_button" local="1 0 0 0 1 0 0 0 1 432 320 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="menu\main\options" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="quit" model="widget_button" local="1 0 0 0 1 0 0 0 1 432 270 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="menu\main\quit" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
		</object>
	</resource>
	<!-- What the main menu brings with it as it appears: nothing in the demo. -->
	<resource name="main_menu_appear" type="scene_resource"/>
	<!-- The options: every change is written to the configuration at once. No help button, as in
	     the main menu. -->
	<resource name="options" type="scene_resource">
		<object name="window_options" motion="window" local="1 0 0 0 1 0 0 0 1 262 144 0">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="working" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.3"/>
			<geometry name="shade" model="widget_shade" color="1 0 0 0" local="1.971429 0 0 0 1.247059 0 0 0 1 -302 -184 30"/>
			<geometry name="panel" model="widget_dialog" local="0.892857 0 0 0 0.705882 0 0 0 1 0 0 20"/>
			<text name="title" model="widget_area" font_id="1" alignment="cc" text_id="windows\options\title" local="1 0 0 0 1 0 0 0 1 120 400 0"/>
			<text name="sound_label" model="widget_line" font_id="0" alignment="l" text_id="windows\options\sound" local="1 0 0 0 1 0 0 0 1 20 340 0"/>
			<slider name="sound" min="0" max="100" local="1 0 0 0 1 0 0 0 1 250 340 0">
				<geometry name="track" object="tracker" model="widget_track" local="1 0 0 0 1 0 0 0 1 0 0 1"/>
				<button name="thumb" object="button" model="widget_thumb" local="1 0 0 0 1 0 0 0 1 0 0 0"/>
			</slider>
			<text name="music_label" model="widget_line" font_id="0" alignment="l" text_id="windows\options\music" local="1 0 0 0 1 0 0 0 1 20 290 0"/>
			<slider name="music" min="0" max="100" local="1 0 0 0 1 0 0 0 1 250 290 0">
				<geometry name="track" object="tracker" model="widget_track" local="1 0 0 0 1 0 0 0 1 0 0 1"/>
				<button name="thumb" object="button" model="widget_thumb" local="1 0 0 0 1 0 0 0 1 0 0 0"/>
			</slider>
			<checkbox name="fullscreen" model="widget_check" local="1 0 0 0 1 0 0 0 1 30 230 0"/>
			<text name="fullscreen_label" model="widget_line" font_id="0" alignment="l" text_id="windows\options\fullscreen" local="1 0 0 0 1 0 0 0 1 70 232 0"/>
			<checkbox name="low_quality" model="widget_check" local="1 0 0 0 1 0 0 0 1 30 180 0"/>
			<text name="low_quality_label" model="widget_line" font_id="0" alignment="l" text_id="windows\options\low_quality" local="1 0 0 0 1 0 0 0 1 70 182 0"/>
			<button name="to_main_menu" model="widget_button" local="1 0 0 0 1 0 0 0 1 310 80 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="windows\options\back" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="close" model="widget_button" local="1 0 0 0 1 0 0 0 1 170 20 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="windows\options\close" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
		</object>
	</resource>
	<!-- The players: one line per profile the menu can show; the chosen one shows its mark. -->
	<resource name="profile_menu" type="scene_resource">
		<object name="window_users" motion="window" local="1 0 0 0 1 0 0 0 1 312 164 -600">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="working" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.3"/>
			<geometry name="shade" model="widget_shade" color="1 0 0 0" local="1.971429 0 0 0 1.247059 0 0 0 1 -352 -204 30"/>
			<geometry name="panel" model="widget_dialog" local="0.714286 0 0 0 0.647059 0 0 0 1 0 0 20"/>
			<text name="title" model="widget_area" font_id="1" alignment="cc" text_id="windows\players\title" local="1 0 0 0 1 0 0 0 1 70 360 0"/>
			<menu_item name="user_text_0" model="widget_line" font_id="0" local="1 0 0 0 1 0 0 0 1 90 310 0">
				<geometry name="selection" model="widget_check_mark" local="1 0 0 0 1 0 0 0 1 -36 -2 1"/>
			</menu_item>
			<menu_item name="user_text_1" model="widget_line" font_id="0" local="1 0 0 0 1 0 0 0 1 90 270 0">
				<geometry name="selection" model="widget_check_mark" local="1 0 0 0 1 0 0 0 1 -36 -2 1"/>
			</menu_item>
			<menu_item name="user_text_2" model="widget_line" font_id="0" local="1 0 0 0 1 0 0 0 1 90 230 0">
				<geometry name="selection" model="widget_check_mark" local="1 0 0 0 1 0 0 0 1 -36 -2 1"/>
			</menu_item>
			<menu_item name="user_text_3" model="widget_line" font_id="0" local="1 0 0 0 1 0 0 0 1 90 190 0">
				<geometry name="selection" model="widget_check_mark" local="1 0 0 0 1 0 0 0 1 -36 -2 1"/>
			</menu_item>
			<button name="create" model="widget_button" local="1 0 0 0 1 0 0 0 1 30 80 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="windows\players\create" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="rename" model="widget_button" local="1 0 0 0 1 0 0 0 1 210 80 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="windows\players\rename" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="delete" model="widget_button" local="1 0 0 0 1 0 0 0 1 30 25 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text_id="windows\players\delete" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="ok" model="widget_button" local="1 0 0 0 1 0 0 0 1 210 25 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text="OK" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
		</object>
	</resource>
</resources>
