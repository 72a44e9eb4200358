<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- The story's windows, on the 1024 x 768 screen (y up, places are lower left corners). -->
	<!-- The two speakers of the dialogues, one template per speaker name of "strings": the body
	     slides in on "move_in" and out on "move_out" (Mira at the left edge, Jorund at the right);
	     while a speaker talks its portrait warms and its cloud shows the phrase ("dialogue_start",
	     "dialogue_stop"), in a box inside the cloud's oval. -->
	<resource name="mira" type="scene_resource">
		<object name="body" motion="speaker_slide" local="1 0 0 0 1 0 0 0 1 40 110 0">
			<add_motion name="move_in" first="0" last="1" length="0.4"/>
			<add_motion name="move_out" first="1" last="2" length="0.3"/>
			<geometry name="portrait" model="st_mira" motion="glow">
				<add_motion name="dialogue_start" first="0" last="0.5" length="0.25"/>
				<add_motion name="dialogue_stop" first="0.5" last="1" length="0.25"/>
			</geometry>
		</object>
		<object name="cloud" motion="mg_window" local="1 0 0 0 1 0 0 0 1 250 330 -5">
			<add_motion name="move_in" first="0" last="0" length="0.05"/>
			<add_motion name="dialogue_start" first="0" last="1" length="0.25"/>
			<add_motion name="dialogue_stop" first="1" last="2" length="0.25"/>
			<geometry name="back" model="st_cloud"/>
			<text name="text" model="st_help_back" font_id="0" alignment="cc" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 60 12 -1"/>
		</object>
	</resource>
	<resource name="jorund" type="scene_resource">
		<object name="body" motion="speaker_slide" local="1 0 0 0 1 0 0 0 1 784 110 0">
			<add_motion name="move_in" first="3" last="4" length="0.4"/>
			<add_motion name="move_out" first="4" last="5" length="0.3"/>
			<geometry name="portrait" model="st_jorund" motion="glow">
				<add_motion name="dialogue_start" first="0" last="0.5" length="0.25"/>
				<add_motion name="dialogue_stop" first="0.5" last="1" length="0.25"/>
			</geometry>
		</object>
		<object name="cloud" motion="mg_window" local="1 0 0 0 1 0 0 0 1 334 330 -5">
			<add_motion name="move_in" first="0" last="0" length="0.05"/>
			<add_motion name="dialogue_start" first="0" last="1" length="0.25"/>
			<add_motion name="dialogue_stop" first="1" last="2" length="0.25"/>
			<geometry name="back" model="st_cloud"/>
			<text name="text" model="st_help_back" font_id="0" alignment="cc" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 60 12 -1"/>
		</object>
	</resource>
	<!-- The dialogue's skip button, shown while more than one phrase is left. -->
	<resource name="skip_button" type="scene_resource">
		<button name="skip" model="st_skip" local="1 0 0 0 1 0 0 0 1 880 120 -20"/>
	</resource>
	<!-- The help window, placed on the object it points at: "arrow_d" stands above it pointing down,
	     "arrow_lt" to its right pointing left, "arrow_rt" to its left pointing right. -->
	<resource name="window_help" type="scene_resource">
		<geometry name="arrow_d" model="st_arrow_d" motion="window" local="1 0 0 0 1 0 0 0 1 -32 12 0">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="working" first="1" last="2" length="0.8" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.2"/>
		</geometry>
		<geometry name="arrow_lt" model="st_arrow_lt" motion="window" local="1 0 0 0 1 0 0 0 1 12 -32 0">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="working" first="1" last="2" length="0.8" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.2"/>
		</geometry>
		<geometry name="arrow_rt" model="st_arrow_rt" motion="window" local="1 0 0 0 1 0 0 0 1 -76 -32 0">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="working" first="1" last="2" length="0.8" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.2"/>
		</geometry>
		<geometry name="back" model="st_help_back" local="1 0 0 0 1 0 0 0 1 -160 84 2"/>
		<text name="text" model="st_help_back" font_id="0" alignment="cc" color="1 0.157 0.118 0.094" text_id="help\click_here" local="1 0 0 0 1 0 0 0 1 -160 84 0"/>
	</resource>
	<!-- A comic of four panels ("comics" names it): "show" brings one panel in per second, and a
	     click jumps to the next of the "parts" of "show". -->
	<resource name="comics_storm" type="scene_resource">
		<geometry name="back" model="widget_panel" local="1.82857 0 0 0 1.12941 0 0 0 1 0 0 20"/>
		<object name="root" parts="4" local="1 0 0 0 1 0 0 0 1 42 230 0">
			<geometry name="panel1" model="st_comic1" motion="comic_reveal" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<add_motion name="appear" first="0" last="0" length="0.3"/>
				<add_motion name="show" first="3" last="7" length="4"/>
			</geometry>
			<geometry name="panel2" model="st_comic2" motion="comic_reveal" local="1 0 0 0 1 0 0 0 1 240 0 0">
				<add_motion name="appear" first="0" last="0" length="0.3"/>
				<add_motion name="show" first="2" last="6" length="4"/>
			</geometry>
			<geometry name="panel3" model="st_comic3" motion="comic_reveal" local="1 0 0 0 1 0 0 0 1 480 0 0">
				<add_motion name="appear" first="0" last="0" length="0.3"/>
				<add_motion name="show" first="1" last="5" length="4"/>
			</geometry>
			<geometry name="panel4" model="st_comic4" motion="comic_reveal" local="1 0 0 0 1 0 0 0 1 720 0 0">
				<add_motion name="appear" first="0" last="0" length="0.3"/>
				<add_motion name="show" first="0" last="4" length="4"/>
			</geometry>
		</object>
	</resource>
	<!-- The movies: a sprite sheet whose model clip "movie" plays the film once; the motion clip of
	     the same name holds the film on screen for as long (a sprite-sheet clip gives the window no
	     length to wait for). -->
	<resource name="movie_ferry" type="scene_resource">
		<geometry name="back" model="widget_panel" local="1.82857 0 0 0 1.12941 0 0 0 1 0 0 20"/>
		<geometry name="film" model="st_movie" motion="mg_window" local="1 0 0 0 1 0 0 0 1 256 256 0">
			<add_motion name="movie" first="1" last="1" length="4"/>
		</geometry>
	</resource>
	<resource name="movie_credits" type="scene_resource">
		<geometry name="back" model="widget_panel" local="1.82857 0 0 0 1.12941 0 0 0 1 0 0 20"/>
		<geometry name="film" model="st_credits" motion="mg_window" local="1 0 0 0 1 0 0 0 1 256 200 0">
			<add_motion name="movie" first="1" last="1" length="8"/>
		</geometry>
		<text name="title" model="widget_area" font_id="1" alignment="cc" text_id="credits\title" local="1 0 0 0 1 0 0 0 1 382 600 -1"/>
		<text name="line" model="widget_line" font_id="0" alignment="cc" text_id="credits\thanks" local="1 0 0 0 1 0 0 0 1 382 140 -1"/>
	</resource>
	<!-- The map/diary between locations and behind the room button: entries "1" to "3" (one per
	     location the player completed), the pages "location0" to "location3" (page j + 1 goes with
	     entry j, page 0 with none), the page's text and the close button. In the screen between
	     locations the compass turns ("main") and the close button fades in once the next location
	     is loaded ("loading", then "complete"); in the diary it is there at once ("visible"). The
	     page of a newly completed location fades out and in ("hide", "show"). The map keeps to the
	     right-hand page's paper (x 524 to 868, y 132 to 636). Behind the book lies the shade that the
	     modal windows lay over the screen, shown in the diary only: between locations the next
	     room shows as it loads. -->
	<resource name="diary" type="scene_resource">
		<geometry name="shade" model="widget_shade" color="1 0 0 0" local="1.971429 0 0 0 1.247059 0 0 0 1 -40 -40 30"/>
		<geometry name="book" model="st_diary" motion="window" local="1 0 0 0 1 0 0 0 1 92 84 10">
			<add_motion name="start" first="0" last="1" length="0.5"/>
		</geometry>
		<button name="1" model="st_entry" local="1 0 0 0 1 0 0 0 1 150 510 -5"/>
		<button name="2" model="st_entry" local="1 0 0 0 1 0 0 0 1 150 420 -5"/>
		<button name="3" model="st_entry" local="1 0 0 0 1 0 0 0 1 150 330 -5"/>
		<geometry name="location0" model="st_page0" motion="mg_window" local="0.85 0 0 0 0.85 0 0 0 1 543 243 -5">
			<add_motion name="show" first="0" last="1" length="0.5"/>
			<add_motion name="hide" first="1" last="2" length="0.5"/>
		</geometry>
		<geometry name="location1" model="st_page1" motion="mg_window" local="0.85 0 0 0 0.85 0 0 0 1 543 243 -5">
			<add_motion name="show" first="0" last="1" length="0.5"/>
			<add_motion name="hide" first="1" last="2" length="0.5"/>
		</geometry>
		<geometry name="location2" model="st_page2" motion="mg_window" local="0.85 0 0 0 0.85 0 0 0 1 543 243 -5">
			<add_motion name="show" first="0" last="1" length="0.5"/>
			<add_motion name="hide" first="1" last="2" length="0.5"/>
		</geometry>
		<geometry name="location3" model="st_page3" motion="mg_window" local="0.85 0 0 0 0.85 0 0 0 1 543 243 -5">
			<add_motion name="show" first="0" last="1" length="0.5"/>
			<add_motion name="hide" first="1" last="2" length="0.5"/>
		</geometry>
		<text name="diary_text" model="widget_area" font_id="0" alignment="ct" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 230 170 -6"/>
		<button name="close" model="st_close" motion="mg_window" local="1 0 0 0 1 0 0 0 1 870 610 -6">
			<add_motion name="loading" first="0" last="0" length="0.05"/>
			<add_motion name="complete" first="0" last="1" length="0.5"/>
			<add_motion name="visible" first="1" last="1" length="0.05"/>
		</button>
		<geometry name="compass" model="st_compass" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 320 140 -6">
			<add_motion name="main" first="0" last="10" length="2" loop="true"/>
		</geometry>
	</resource>
</resources>
